// The game check's reading of dialogs: a menu whose choices are each offered
// once, none of them leading to the dialog's end, runs out once every one
// was taken. Play then ends the dialog where the menu would be; the author
// meant something else.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Component/Dialog.hpp>

#include <vector>

namespace Tavlin
{

namespace
{
using Dialog = Component::Dialog;

// Whether the exit can be reached from the vertex along the graph's edges.
bool leads_to_end(const Dialog& dialog, Dialog::Vertex_handle from)
{
  const auto& graph = dialog.graph();
  std::vector<bool> seen(graph.vertices_size(), false);
  std::vector<Dialog::Vertex_handle> open{from};
  while (!open.empty())
  {
    const Dialog::Vertex_handle vertex = open.back();
    open.pop_back();
    if (vertex == dialog.vertex_out())
      return true;
    if (seen[vertex.value()])
      continue;
    seen[vertex.value()] = true;
    for (const auto edge : graph.incident_edges(vertex))
      open.push_back(graph.target(edge));
  }
  return false;
}

// Whether every choice of the menu is offered once only, and none of them
// leads to the end.
bool runs_out(const Dialog& dialog, Dialog::Vertex_handle menu)
{
  const auto& graph = dialog.graph();
  const auto& choices = graph.incident_edges(menu);
  if (choices.empty())
    return false;
  for (const auto edge : choices)
  {
    const Dialog::Edge& choice = graph[edge];
    if (choice.condition != "said" || !choice.unless || leads_to_end(dialog, graph.target(edge)))
      return false;
  }
  return true;
}
} // namespace

void Game_check::check_dialogs()
{
  for (const auto& stored : m_content->snapshot("dialog"))
  {
    const auto dialog = Component::cast<Dialog>(stored);
    if (!dialog || !m_dialogs_checked.insert(dialog->entity()).second)
      continue;
    for (std::uint64_t i = 0; i < dialog->graph().vertices_size(); ++i)
      if (dialog->is_choice(i) && runs_out(*dialog, Dialog::Vertex_handle(i)))
      {
        const auto& place = dialog->graph()[Dialog::Vertex_handle(i)].place;
        note("Dialog " + dialog->entity() + ": every choice of this menu is offered once (unless: said) and "
               "none leads to the end, so once all are taken the dialog ends there; give the menu a choice that "
               "goes to end, or one offered always",
             place ? *place : Game_place{});
      }
  }
}

} // namespace Tavlin
