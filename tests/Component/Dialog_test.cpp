/*
 * Checks a dialog built as a graph, in which vertices carry a speaker, a line and a signal, and
 * edges carry a choice with an optional condition. A dialog is filled with add_vertex and
 * add_edge, placed by init and moved on by next. get_choices lists the edges whose condition holds
 * in the store, and the index given to next or is_displayed refers to that list.
 */
#include "support/fatal.hpp"

#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Content.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Tavlin::Content;
using Tavlin::Component::Dialog;
using Handle = Dialog::Vertex_handle;

// Entry -> a question with three choices; the second is offered until it
// has been said, the third says nothing aloud. Every answer leads to the exit.
struct Dialog_choices : ::testing::Test
{
  Dialog dialog{"guard", "dialog", "bye"};
  Content content;
  Handle question = dialog.add_vertex("guard", "What do you want?", "asked");

  Dialog_choices()
  {
    dialog.add_edge(dialog.vertex_in(), question, "", "", false, true);
    dialog.add_edge(question, dialog.vertex_out(), "Nothing.", "", false, true);
    // The first flag offers the choice as long as its signal is absent, and the second tells
    // whether it is said aloud. The condition "said" refers to this choice itself and not to a
    // signal of that name.
    dialog.add_edge(question, dialog.vertex_out(), "The key.", "said", true, true);
    dialog.add_edge(question, dialog.vertex_out(), "...", "", false, false);
    dialog.init(Handle::null());
  }

  std::vector<std::string> choices()
  {
    // get_choices appends, so each call starts from an empty list.
    Tavlin::Component::Vector list("Dialog", "choices", {});
    dialog.get_choices(list, content);
    return list.value();
  }
};

TEST(Dialog, NewDialogHasEntryAndExit)
{
  Dialog dialog("guard", "dialog", "bye");
  // Handles are numbered in the order of creation, and the entry and exit take 0 and 1, so the
  // first vertex added gets 2.
  EXPECT_EQ(dialog.vertex_in(), Handle(0));
  EXPECT_EQ(dialog.vertex_out(), Handle(1));
  EXPECT_TRUE(dialog.current().is_null());
  EXPECT_EQ(dialog.add_vertex("guard", "Halt!", ""), Handle(2));
  EXPECT_EQ(dialog.add_vertex("hero", "Hi.", ""), Handle(3));
  EXPECT_EQ(dialog.add_edge(Handle(0), Handle(2), "", "", false, true), Dialog::Edge_handle(0));

  dialog.init(dialog.vertex_in());
  EXPECT_EQ(dialog.line(), std::make_pair(std::string(), std::string("IN")));
  EXPECT_FALSE(dialog.is_line());
  EXPECT_FALSE(dialog.has_signal());
  EXPECT_FALSE(dialog.is_over());

  dialog.init(dialog.vertex_out());
  EXPECT_TRUE(dialog.is_over());
  EXPECT_EQ(dialog.line(), std::make_pair(std::string("bye"), std::string("OUT")));
  EXPECT_FALSE(dialog.has_incident_edges(dialog.vertex_out()));
  EXPECT_TRUE(dialog.has_incident_edges(dialog.vertex_in()));
}

TEST(Dialog, InitStartsAtTheEntryOrWhereItIsTold)
{
  Dialog dialog("guard", "dialog", "");
  // These vertices get the handles 2 to 6; the last one is left without an edge.
  for (int i = 0; i < 5; ++i)
    dialog.add_vertex("guard", "line " + std::to_string(i), "");
  dialog.add_edge(Handle(0), Handle(5), "", "", false, true);
  dialog.add_edge(Handle(5), Handle(3), "", "", false, true);
  // A null handle starts from the entry and follows its edge at once, so the dialog begins at
  // vertex 5.
  dialog.init(Handle::null());
  EXPECT_EQ(dialog.current(), Handle(5));
  dialog.next();
  EXPECT_EQ(dialog.current(), Handle(3));
  dialog.init(Handle(6));
  EXPECT_EQ(dialog.current(), Handle(6)) << "no edge is looked at";
  EXPECT_FATAL(dialog.next(), "Dialog guard has no way on from vertex 6");
}

TEST_F(Dialog_choices, ChoiceSaidOnceDisappears)
{
  EXPECT_TRUE(dialog.is_line());
  EXPECT_TRUE(dialog.has_signal());
  EXPECT_EQ(dialog.signal(), "asked");
  EXPECT_EQ(choices(), (std::vector<std::string>{"Nothing.", "The key.", "..."}));
  EXPECT_TRUE(dialog.is_displayed(1));
  EXPECT_FALSE(dialog.is_displayed(2));

  // The key joins the entity and the edge number: this choice was the third edge added, so its
  // number is 2.
  EXPECT_EQ(dialog.next(1), "guard2");
  EXPECT_TRUE(dialog.is_over());

  // next only returns the key; the choice disappears once that key is emitted as a signal.
  content.emit("guard2", "signal");
  dialog.init(question);
  EXPECT_EQ(choices(), (std::vector<std::string>{"Nothing.", "..."}));
  EXPECT_FALSE(dialog.is_displayed(1)) << "choice 1 is now the silent one";
  EXPECT_EQ(dialog.next(1), "") << "a choice without the said condition has no key";
  EXPECT_TRUE(dialog.is_over());
}

TEST_F(Dialog_choices, UnknownChoicesChangeNothing)
{
  choices();
  EXPECT_EQ(dialog.next(5), "");
  EXPECT_EQ(dialog.next(-1), "");
  EXPECT_EQ(dialog.current(), question);
  // Index 3 is one past the three listed choices, and an index without a choice counts as
  // displayed.
  EXPECT_TRUE(dialog.is_displayed(3));
  dialog.init(dialog.vertex_out());
  EXPECT_TRUE(dialog.is_displayed(0)) << "a vertex without edges";
}

TEST_F(Dialog_choices, ChoicesAreAppended)
{
  Tavlin::Component::Vector list("Dialog", "choices", {"earlier"});
  dialog.get_choices(list, content);
  dialog.get_choices(list, content);
  EXPECT_EQ(list.value(), (std::vector<std::string>{"earlier", "Nothing.", "The key.", "...",
                                                    "Nothing.", "The key.", "..."}));
}

TEST(Dialog, ConditionOnASignalOfTheStore)
{
  struct Case
  {
    bool unless, signal_present, listed;
  };
  // The choice is listed exactly when the presence of the signal differs from the unless flag.
  for (const Case& c : std::vector<Case>{
         {false, false, false}, {true, false, true}, {false, true, true}, {true, true, false}})
  {
    Dialog dialog("guard", "dialog", "");
    Content content;
    dialog.add_edge(Handle(0), Handle(1), "Open the gate.", "gate_seen", c.unless, true);
    if (c.signal_present)
      content.emit("gate_seen", "signal");
    // Naming the entry keeps the dialog there, so its own edge can be listed; a null handle would
    // already have followed it.
    dialog.init(Handle(0));
    Tavlin::Component::Vector list("Dialog", "choices", {});
    dialog.get_choices(list, content);
    EXPECT_EQ(list.value().size(), c.listed ? 1u : 0u) << c.unless << c.signal_present;
    // The comparison works both ways: listing neither removes a signal that was there nor creates
    // one that was not.
    EXPECT_TRUE(content.signal("gate_seen", "signal") == c.signal_present) << "never consumed";
  }
}

} // namespace
