#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/graph.hpp>

#include <memory>
#include <string>
#include <utility>

namespace Tavlin
{
class Content;
}

namespace Tavlin::Component
{

// A conversation: vertices are the lines said (and signals raised), edges
// lead on; where a vertex has several edges, each is a choice offered to
// the player. Vertex 0 is the entry, vertex 1 the exit.
class Dialog : public Base
{
public:
  struct Vertex
  {
    std::string character; // empty for a vertex that is not a spoken line
    std::string line;
    std::string signal;    // raised when the vertex is reached; empty for none
    // Where the game's data write the line, or the exit's action: "data/
    // dialogs/chat.yaml:5, dialog chat"; none for a vertex the data do not
    // write.
    std::shared_ptr<const Game_place> place = nullptr;
  };

  struct Edge
  {
    std::string line;      // the choice's text; empty for an edge that is no choice
    std::string condition; // empty (always), "said", or the entity of a signal
    bool unless;           // inverts the condition
    bool displayed;        // the player says the chosen text aloud
    bool enabled = true;
  };

  using Dialog_graph = Graph<Vertex, Edge, true>;
  using Vertex_handle = Dialog_graph::Vertex_handle;
  using Edge_handle = Dialog_graph::Edge_handle;

  // The end text is what the exit vertex gives as its character; the place
  // is where the data write it.
  Dialog(const std::string& entity, const std::string& component, const std::string& end,
         const Game_place& end_place = {});

  std::string str_name() const override { return "Dialog"; }

  Vertex_handle add_vertex(const std::string& character, const std::string& line,
                           const std::string& signal, const Game_place& place = {});
  Edge_handle add_edge(Vertex_handle source, Vertex_handle target, const std::string& line,
                       const std::string& condition, bool unless, bool displayed);

  Vertex_handle vertex_in() const { return m_vertex_in; }
  Vertex_handle vertex_out() const { return m_vertex_out; }
  Vertex_handle current() const { return m_current; }

  // Sets the current vertex; the null handle starts at the entry's first edge.
  void init(Vertex_handle vertex);
  // Follows the current vertex's first edge.
  void next();
  // Follows the n-th enabled choice; gives its said key when the choice is
  // remembered as said, else empty text. An unknown choice changes nothing.
  std::string next(int choice);
  // Recomputes which choices of the current vertex are offered and appends
  // their texts to the list.
  void get_choices(Component::Vector& list, const Content& content);
  // True also when there is no such choice.
  bool is_displayed(int choice) const;

  bool is_over() const { return m_current == m_vertex_out; }
  // Whether the index names a vertex where choices are offered: neither the
  // entry, nor the exit, nor a spoken line.
  bool is_choice(std::uint64_t index) const;
  bool is_line() const { return !current_vertex().character.empty(); }
  std::pair<std::string, std::string> line() const;
  bool has_signal() const { return !current_vertex().signal.empty(); }
  const std::string& signal() const { return current_vertex().signal; }
  bool has_incident_edges(Vertex_handle vertex) const;
  const Dialog_graph& graph() const { return m_graph; }

private:
  const Vertex& current_vertex() const { return m_graph[m_current]; }
  Vertex_handle first_target(Vertex_handle vertex) const;
  // The n-th enabled edge of the current vertex, or the null handle.
  Edge_handle choice(int n) const;
  // Choices taken are remembered under this entity, with component "signal".
  std::string said_key(Edge_handle edge) const;

  Dialog_graph m_graph;
  Vertex_handle m_vertex_in;
  Vertex_handle m_vertex_out;
  Vertex_handle m_current;
};

} // namespace Tavlin::Component
