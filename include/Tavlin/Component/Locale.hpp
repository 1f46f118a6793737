#pragma once

#include <Tavlin/Component/Base.hpp>

#include <string>
#include <unordered_map>

namespace Tavlin::Component
{

// The translation table of one language.
class Locale : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Locale"; }

  void add(const std::string& line, const std::string& translation);
  const std::string& get(const std::string& line) const;
  // The translation, or null when the table has no such line.
  const std::string* request(const std::string& line) const;

private:
  std::unordered_map<std::string, std::string> m_lines;
};

} // namespace Tavlin::Component
