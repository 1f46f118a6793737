#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Utils/graph.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Component
{

class Image;
class Position;

// How a menu node is divided; only the menu system's layout tells the
// divided kinds apart.
enum class Split_direction : std::int32_t
{
  NO_SPLIT,
  SINGLE_CHILD,
  VERTICAL,
  HORIZONTAL
};

// The shape of one menu: a tree of rectangles, each divided into children
// or a leaf showing an image. A leaf with several images is a setting row:
// its position's entity names the setting, its images are named
// <setting>_<value>, and the current one shows the setting's value.
class Menu : public Base
{
public:
  struct Vertex
  {
    Split_direction direction = Split_direction::NO_SPLIT;
    std::vector<std::shared_ptr<Image>> images;
    std::shared_ptr<Position> position;
    std::size_t current = 0;
  };
  struct Edge
  {
  };

  using Menu_graph = Graph<Vertex, Edge, true>;
  using Vertex_handle = Menu_graph::Vertex_handle;
  using Image_function = std::function<void(const std::shared_ptr<Image>&)>;

  // A node of the tree; it owns nothing and lives as long as its menu.
  class Vertex_wrapper
  {
  public:
    Vertex_wrapper(Menu_graph& graph, Vertex_handle vertex);

    Split_direction direction() const { return data().direction; }
    bool has_image() const { return !data().images.empty(); }
    const std::shared_ptr<Image>& image() const;
    const std::shared_ptr<Position>& position() const { return data().position; }
    std::size_t nb_children() const { return m_graph.incident_edges(m_vertex).size(); }
    Vertex_wrapper operator[](std::size_t i) const;

    // The first image given stays the current one.
    void init(const std::shared_ptr<Image>& image, const std::shared_ptr<Position>& position);
    void add(const std::shared_ptr<Image>& image);
    void split(Split_direction direction, std::size_t count);

    // Switches off the current image of this node and of every node below.
    void hide();
    // Visits the current image of every leaf and single-child node below.
    void apply(const Image_function& function);
    // Shows the next (step 1) or previous (any other step) value of the
    // setting, from the last to the first and back when it wraps; gives the
    // value's name, or empty text when nothing changed: no leaf below
    // carries the setting, or its value stands at the end it would pass.
    std::string change_setting(const std::string& setting, int step, bool wraps);
    // Makes the value current in every leaf of the setting below, leaving
    // the images' on flags alone.
    void update_setting(const std::string& setting, const std::string& value);

  private:
    Vertex& data() const { return m_graph[m_vertex]; }
    bool is_setting(const std::string& setting) const;
    std::string value_name(std::size_t index) const;

    Menu_graph& m_graph;
    Vertex_handle m_vertex;
  };

  Menu(const std::string& entity, const std::string& component);
  // The wrappers refer to the graph: a copy would hand out nodes of the original.
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  std::string str_name() const override { return "Menu"; }

  Vertex_wrapper root() { return Vertex_wrapper(m_graph, m_root); }
  Vertex_wrapper operator[](std::size_t i) { return root()[i]; }
  std::size_t nb_children() { return root().nb_children(); }
  void split(Split_direction direction, std::size_t count) { root().split(direction, count); }
  void hide() { root().hide(); }
  void apply(const Image_function& function) { root().apply(function); }
  void update_setting(const std::string& setting, const std::string& value)
  {
    root().update_setting(setting, value);
  }
  std::string increment(const std::string& setting, bool wraps) { return root().change_setting(setting, 1, wraps); }
  std::string decrement(const std::string& setting, bool wraps) { return root().change_setting(setting, -1, wraps); }

private:
  Menu_graph m_graph;
  Vertex_handle m_root;
};

} // namespace Tavlin::Component
