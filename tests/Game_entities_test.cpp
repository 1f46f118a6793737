#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Game_entities.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavlin::Test
{
namespace
{

// Read as ids are asked for, the lists answer as when every room is read
// first: an id that a room's text names only in a comment is in no list,
// and one written with escapes (old "lamp") is listed though no text holds
// it as it is. Each id is asked of lists read for it alone and of lists
// that earlier ids have partly read.
TEST(Game_entities, lists_read_as_asked_answer_as_lists_read_whole)
{
  ASSERT_TRUE(Packaged_asset_manager::served().init(std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/saves/", false));
  struct Case
  {
    std::string id;
    bool listed;
  };
  const std::vector<Case> cases = {{"door", true},  {"cl\xc3\xa9", true}, {"old \"lamp\"", true},
                                   {"talk", true},  {"game", false},      {"attic", false}};
  const Game_entities whole = Game_entities::of_packages(Packaged_asset_manager::served());
  const Game_entities asked = Game_entities::of_packages_as_asked(Packaged_asset_manager::served());
  for (const auto& [id, listed] : cases)
  {
    EXPECT_EQ(whole.exists(id), listed) << id;
    EXPECT_EQ(Game_entities::of_packages_as_asked(Packaged_asset_manager::served()).exists(id), listed) << id;
    EXPECT_EQ(asked.exists(id), listed) << id;
  }
}

} // namespace
} // namespace Tavlin::Test
