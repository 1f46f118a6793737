#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/System/Interface_labels.hpp>
#include <Tavlin/System/Interface_layout.hpp>
#include <Tavlin/System/Interface_part.hpp>

#include <memory>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Tavlin::System
{

// The interface over the room: names, the action selector, the bag, dialog
// choices, lines of talk, notices, a code lock's readout, a controller's
// hints and the cursor. Everything it shows lives in the store; each kind is
// a part of its own (Interface_part.hpp), made from a row of its list.
class Interface : public Base
{
public:
  using Label_type = Interface_types::Label_type;
  using Animation_style = Interface_types::Animation_style;
  using Selector_type = Interface_types::Selector_type;

  // The interface of the engine's kinds, or of the kinds of this list (a
  // test's, with a kind of its own among them).
  explicit Interface(Content& content);
  Interface(Content& content, std::span<const Part_row> kinds);
  ~Interface() override;
  void init() override;
  // Each part's turn of the frame, in the list's order.
  void run() override;
  // The layout pass: once a frame, after the world has moved and before it
  // is drawn, places every thing of the interface that must keep clear of
  // something, each part in its turn of the list (Interface_layout.hpp says
  // how). Positions read afterwards are what it placed; nothing is laid out
  // when read.
  void lay_out();

  // The engine's kinds, in their order: the order in which a frame updates
  // them and the layout places them.
  static std::span<const Part_row> kinds();
  // The kinds of things the layout places, in the order it places them.
  static std::vector<std::string_view> placement_order();

  Labels& labels() { return m_labels; }
  // The part of this type (the first, where a list holds two).
  template <typename P>
  P& part() const
  {
    for (const auto& each : m_parts)
      if (auto* found = dynamic_cast<P*>(each.get()))
        return *found;
    no_such_part(typeid(P).name());
  }

private:
  friend class Interface_part;
  [[noreturn]] static void no_such_part(const char* wanted);

  std::vector<Part_row> m_rows;
  Labels m_labels;
  Layout_pass m_pass;
  std::vector<std::unique_ptr<Interface_part>> m_parts;
};

template <typename P>
P& Interface_part::part() const
{
  return m_ui.part<P>();
}

} // namespace Tavlin::System
