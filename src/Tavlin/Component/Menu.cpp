/*
 * Holds a menu as a graph whose vertices carry images, the index of the current one and a
 * position. Vertex_wrapper pairs the graph with one vertex; split creates the children, init and
 * add fill a vertex, and the other calls recurse through operator[]. A setting is a leaf with
 * several images, one for each value, and its current index is the chosen value.
 */
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

Menu::Menu(const std::string& entity, const std::string& component)
  : Base(entity, component)
  , m_root(m_graph.add_vertex({}))
{
}

Menu::Vertex_wrapper::Vertex_wrapper(Menu_graph& graph, Vertex_handle vertex)
  : m_graph(graph)
  , m_vertex(vertex)
{
}

const std::shared_ptr<Image>& Menu::Vertex_wrapper::image() const
{
  // Needs at least one image, which is why hide and apply ask has_image first.
  return data().images[data().current];
}

Menu::Vertex_wrapper Menu::Vertex_wrapper::operator[](std::size_t i) const
{
  // A child is the far end of the i-th edge at this vertex, so children are numbered by edge
  // order.
  return Vertex_wrapper(m_graph, m_graph.opposite(m_graph.incident_edges(m_vertex)[i], m_vertex));
}

void Menu::Vertex_wrapper::init(const std::shared_ptr<Image>& image,
                                const std::shared_ptr<Position>& position)
{
  add(image);
  data().position = position;
}

void Menu::Vertex_wrapper::add(const std::shared_ptr<Image>& image)
{
  data().images.push_back(image);
}

void Menu::Vertex_wrapper::split(Split_direction direction, std::size_t count)
{
  // A vertex is split once only; a second call would append more children under another direction.
  check(data().direction == Split_direction::NO_SPLIT, "Trying to split already splitted vertex");
  data().direction = direction;
  for (std::size_t i = 0; i < count; ++i)
    m_graph.add_edge(m_vertex, m_graph.add_vertex({}), {});
}

void Menu::Vertex_wrapper::hide()
{
  if (has_image())
    image()->on() = false;
  for (std::size_t i = 0; i < nb_children(); ++i)
    (*this)[i].hide();
}

// Containers have no image of their own; a one-line text block makes a
// node without image too, and there is nothing to visit there.
void Menu::Vertex_wrapper::apply(const Image_function& function)
{
  if (nb_children() <= 1 && has_image())
    function(image());
  for (std::size_t i = 0; i < nb_children(); ++i)
    (*this)[i].apply(function);
}

bool Menu::Vertex_wrapper::is_setting(const std::string& setting) const
{
  // A leaf with a single image offers no choice and is not a setting. The position is tested
  // before its entity is read, as it may be null.
  return nb_children() == 0 && data().images.size() > 1 && data().position
         && data().position->entity() == setting;
}

// The image <setting>_<value> holds the value <value>.
std::string Menu::Vertex_wrapper::value_name(std::size_t index) const
{
  const std::string& name = data().images[index]->entity();
  // The extra one skips the underscore: for the setting "sound", the image "sound_off" has prefix
  // 6 and yields "off". A name no longer than the prefix yields an empty string.
  const std::size_t prefix = data().position->entity().size() + 1;
  return prefix < name.size() ? name.substr(prefix) : "";
}

std::string Menu::Vertex_wrapper::change_setting(const std::string& setting, int step, bool wraps)
{
  for (std::size_t i = 0; i < nb_children(); ++i)
  {
    // An empty string means nothing changed below that child, so the search goes on; the first
    // change ends it.
    std::string value = (*this)[i].change_setting(setting, step, wraps);
    if (!value.empty())
      return value;
  }
  if (!is_setting(setting))
    return "";

  Vertex& node = data();
  const std::size_t count = node.images.size();
  // Any step other than 1 counts as one step back.
  const bool at_end = step == 1 ? node.current + 1 == count : node.current == 0;
  if (at_end && !wraps)
    return "";
  // image() follows the current index, so the old image must be switched off before the index
  // moves.
  image()->on() = false;
  // Adding count first keeps the unsigned index from dropping below zero: with 3 images, going
  // back from 0 gives (0 + 3 - 1) % 3 = 2.
  node.current = step == 1 ? (node.current + 1) % count : (node.current + count - 1) % count;
  image()->on() = true;
  return value_name(node.current);
}

void Menu::Vertex_wrapper::update_setting(const std::string& setting, const std::string& value)
{
  // Every matching leaf is updated, whereas change_setting stops at the first one it changes.
  for (std::size_t i = 0; i < nb_children(); ++i)
    (*this)[i].update_setting(setting, value);
  if (!is_setting(setting))
    return;

  for (std::size_t i = 0; i < data().images.size(); ++i)
    if (value_name(i) == value)
    {
      data().current = i;
      return;
    }
  // Reached only when no image of this setting carries the value.
  check(false, "Value " + value + " not found in setting " + setting);
}

} // namespace Tavlin::Component
