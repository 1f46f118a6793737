/*
 * Checks that packing puts a ready graph beside the mask of a room's ground map. The first test
 * opens a pack from the build folder and compares its graph with one built on the spot from the
 * same mask. The second packs a scratch copy of the source. Both read through the one served asset
 * manager, so the latest init decides what is read.
 */
#include "Packer.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Tavlin::Packaged_asset_manager;
using Map = Tavlin::Component::Ground_map;
namespace fs = std::filesystem;

namespace
{

const fs::path ground_source = fs::path(TAVLIN_SOURCE_DIR) / "tests/fixtures/packs/ground";
const std::string ground_data = std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/ground/";

std::string member(const std::string& name)
{
  Tavlin::Packaged_asset asset = Packaged_asset_manager::served().open(name);
  std::string bytes(asset.size(), '\0');
  asset.read(bytes.data(), bytes.size());
  return bytes;
}

} // namespace

TEST(Tavlin_pack_ground, builds_the_graph_of_every_ground_map_a_room_names)
{
  ASSERT_TRUE(Packaged_asset_manager::served().init(ground_data, false));
  // The yard's first map, the roof's second one; the cellar has none.
  EXPECT_TRUE(Packaged_asset_manager::served().exists("images/backgrounds/ledge_map.graph"));
  EXPECT_EQ(Packaged_asset_manager::served().asset_map().size(), 10u);

  // Built, written and read back: the graph the builder makes from the
  // packaged mask, its corners rounded down to whole pixels.
  Map built("background", "ground_map",
            Tavlin::Third_party::SDL::load_surface("images/backgrounds/yard_map.png"), 1000, 0);
  built.build_graph([] {});
  Map read("background", "ground_map", "images/backgrounds/yard_map.png", 1000, 0, [] {});
  const Map::Graph& a = built.graph();
  const Map::Graph& b = read.graph();
  // Stops here on a difference, as the loop uses a's indexes on b; corners must match in order
  // too.
  ASSERT_EQ(b.vertices_size(), a.vertices_size());
  ASSERT_EQ(b.vertices_size(), 8u); // the yard's and the pillar's corners
  for (std::size_t i = 0; i < a.vertices_size(); ++i)
  {
    Map::Vertex_handle v(i);
    // Taking off 0.5 equals rounding down only for corners at half pixels: 12.5 becomes 12.
    EXPECT_EQ(b[v].point, Tavlin::Point(a[v].point.x() - 0.5, a[v].point.y() - 0.5));
    EXPECT_EQ(b[v].grey, a[v].grey);
  }
  ASSERT_EQ(b.edges_size(), a.edges_size());
  for (std::size_t j = 0; j < a.edges_size(); ++j)
  {
    Map::Edge_handle e(j);
    EXPECT_EQ(b.source(e), a.source(e));
    EXPECT_EQ(b.target(e), a.target(e));
    EXPECT_EQ(b[e].border, a[e].border);
  }

  // The packed map finds its way around the pillar.
  std::vector<Tavlin::Point> path;
  read.find_path(Tavlin::Point(15, 18), Tavlin::Point(45, 18), path);
  // Both ends lie at y = 18, so the middle point is the detour. An empty path must stop before
  // back().
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path.back(), Tavlin::Point(45, 18));
}

TEST(Tavlin_pack_ground, keeps_a_graph_member_of_the_source_and_refuses_a_missing_mask)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "pack_ground";
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(ground_source, root / "source", fs::copy_options::recursive);
  // An empty graph cannot be mistaken for the yard's own of eight corners, so finding it packed
  // shows it was not rebuilt.
  const std::string own = Map::encode(Map::Graph());
  std::ofstream(root / "source/images/backgrounds/yard_map.graph", std::ios::binary) << own;
  Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
  ASSERT_TRUE(Packaged_asset_manager::served().init((root / "data").string() + "/", false));
  EXPECT_EQ(member("images/backgrounds/yard_map.graph"), own);

  // A mask missing, with the nearest the source has where one is near.
  for (const auto& [mask, told] : {std::pair{"dust_map", ""}, std::pair{"yard_mpa", "; did you mean yard_map?"}})
  {
    std::ofstream(root / "source/data/rooms/attic.yaml") << "name: attic\nground_map: " << mask << "\n";
    // Clears the earlier successful pack, whose general.data would otherwise fail the last check
    // of the loop.
    fs::remove_all(root / "data");
    try
    {
      Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
      ADD_FAILURE() << "a room whose mask is missing";
    }
    catch (const Tavlin::Pack::Pack_error& error)
    {
      const std::string what = error.what();
      // Only the first line is compared, as more may follow it. Equality also proves that dust_map
      // gets no suggestion.
      EXPECT_EQ(what.substr(0, what.find('\n')), "data/rooms/attic.yaml: the ground map images/backgrounds/"
                                                      + std::string(mask) + ".png is missing" + told);
    }
    EXPECT_FALSE(fs::exists(root / "data" / "general.data"));
  }
}
