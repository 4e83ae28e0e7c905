/*
 * On POSIX the UTF-8 bytes go to the stream unchanged.
 */
#include "cli/text_output.h"

namespace cli {

void writeText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace cli
