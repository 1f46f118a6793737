#pragma once

#include <Tavlin/Component/Base.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace Tavlin::Component
{

// The translation table of one language.
class Locale : public Base
{
public:
  // The id of the language, "fr_FR", names it in messages.
  Locale(const std::string& entity, const std::string& component, std::string id);
  std::string str_name() const override { return "Locale"; }

  // What a line without a translation in this language gives as fatal
  // message, with the line of the known ones that is nearest it, where one
  // is near (a line written anew in one file and not in the locale file).
  static std::string missing(const std::string& line, const std::string& id, const std::vector<std::string>& known);

  void add(const std::string& line, const std::string& translation);
  const std::string& get(const std::string& line) const;
  // The translation, or null when the table has no such line.
  const std::string* request(const std::string& line) const;

private:
  // The lines it translates, in order.
  std::vector<std::string> lines() const;

  std::string m_id;
  std::unordered_map<std::string, std::string> m_lines;
};

} // namespace Tavlin::Component
