#pragma once
// Reads a small configuration text without ever waiting on it: a FIFO,
// device or socket at the path is refused, and at most MAX_CONFIG_TEXT
// bytes are read. Answers 0 or an errno.
#include <cstddef>
#include <string>

// Far beyond any configuration file this tool reads.
inline constexpr std::size_t MAX_CONFIG_TEXT = 16 * 1024 * 1024;

int readTextFile(const std::string& path, std::string& text);
