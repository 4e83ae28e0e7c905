#pragma once
// Just enough JSON to write one object: members in the order given.
#include <optional>
#include <string>
#include <string_view>

namespace diagnosis {

// A JSON string literal; control characters escaped, other bytes as they are (UTF-8).
std::string jsonString(std::string_view text);

class JsonObject {
 public:
  JsonObject& add(std::string_view name, std::string_view text);
  JsonObject& add(std::string_view name, const char* text);  // nullptr: null
  JsonObject& add(std::string_view name, long long number);
  JsonObject& add(std::string_view name, bool value);
  JsonObject& addSeconds(std::string_view name, double seconds);
  JsonObject& addNull(std::string_view name);
  JsonObject& addRaw(std::string_view name, std::string_view json);  // an object or array already written
  std::string text() const { return text_ + "}"; }

 private:
  void key(std::string_view name);
  std::string text_ = "{";
};

}  // namespace diagnosis
