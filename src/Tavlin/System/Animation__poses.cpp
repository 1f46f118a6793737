/*
 * Builds the frame lists behind a character's idle, talking and single-pose looks, and turns it
 * toward a target. A frame holds a column for the pose, a row for the side faced and a duration.
 * Order matters: the body is laid out first, as head and mouth copy its visibility, and the mouth
 * takes its row from the head's first frame. Look-at requests rebuild the idle lists when a turn
 * is due, while the head-move handler shifts a talking head and triggers the step sounds of a
 * walking body.
 */
#include <Tavlin/System/Animation.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/random.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tavlin::System
{

namespace
{

constexpr int transition_column = 0;
constexpr int transition_ticks = 2;
constexpr int idle_poses = 10;
constexpr int head_passes = 10;
// The frames of one pass of the head's poses, and the fewest of one pose.
constexpr int longest_head_pass = 300;
constexpr int shortest_head_gap = 5;
constexpr int mouth_frames = 50;

int row_facing(bool looking_right)
{
  return looking_right ? 0 : 1;
}

// A column the sheet lacks shows its first one instead.
int on_sheet(int column, const Component::Animation& sheet)
{
  return column < sheet.width_subdiv() ? column : 0;
}

// A draw from 1 to the last column that differs from the current column;
// the current column again when the sheet has no other to offer.
int other_column(int current, int columns)
{
  // With two columns only column 1 can be drawn, so a current pose of 1 would keep the loop below
  // running for good.
  if (columns <= 2)
    return current;
  int next;
  do
    next = random_int(1, columns);
  while (next == current);
  return next;
}

} // namespace

// The facing is read back from the row that row_facing gave the head's first frame. The head
// therefore needs at least one frame: front() of an empty vector is undefined.
bool Animation::looks_right(const std::string& c) const
{
  return m_content.get<Component::Animation>(c + "_head", "image")->frames().front().row == 0;
}

void Animation::generate_animation(const std::string& c, const std::string& name)
{
  m_content.get<Component::Boolean>(c, "walking")->set(false);
  auto body = m_content.get<Component::Animation>(c + "_body", "image");
  const auto& values = m_content.value<Component::Vector>(c + "_idle", "values");
  // Read before the frames are replaced, so that the new pose keeps the row the body had.
  const int row = body->frames().front().row;

  auto found = std::find(values.begin(), values.end(), name);
  check(found != values.end(), "No " + name + " skin found for " + c);
  body->reset(true, 1);
  // A name's place in the list is its column on the sheet: in {"transition", "default", "wave"},
  // "wave" is column 2.
  body->frames().assign(1, {static_cast<int>(found - values.begin()), row, 1, 0});
}

void Animation::generate_random_idle_animation(const std::string& c, bool looking_right)
{
  if (!m_content.request<Component::Base>(c, "group"))
    return;
  // The body goes first, because the head's generation reads the body's on() to decide whether
  // head and mouth show.
  generate_random_idle_body_animation(c, looking_right);
  generate_random_idle_head_animation(c, looking_right);
}

void Animation::generate_random_idle_body_animation(const std::string& c, bool looking_right)
{
  m_content.get<Component::Boolean>(c, "walking")->set(false);
  auto body = m_content.get<Component::Animation>(c + "_body", "image");
  body->on() = !signal(c, "is_hidden");
  body->reset(true, 1);
  auto& frames = body->frames();
  frames.clear();
  const int row = row_facing(looking_right);

  const auto& values = m_content.value<Component::Vector>(c + "_idle", "values");
  // Without "transition" in front, column 0 is no in-between picture, so the body gets one still
  // frame instead of a series of poses.
  if (values.empty() || values.front() != "transition")
  {
    frames.push_back({0, row, 1000, 0});
    return;
  }

  // The poses drawn from are counted, not listed: every stop of a walk
  // comes here.
  const auto candidate = [&](std::size_t i) { return values[i] == "default" || values[i] == "idle"; };
  int candidates = 0;
  int current = 1;
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    candidates += candidate(i);
    if (values[i] == "default")
      current = static_cast<int>(i);
  }
  // The pose of the candidate drawn.
  const auto nth = [&](int n) {
    // Counts n down over the candidates, from 0. An n not below their number would run off the end
    // and return values.size(), which is no pose.
    std::size_t i = 0;
    for (; i < values.size(); ++i)
      if (candidate(i) && n-- == 0)
        break;
    return static_cast<int>(i);
  };
  // With {"transition", "default", "idle"} there are two candidates and current starts at 1.
  // nth(0) gives 1 and is redrawn, nth(1) gives 2, so the columns shown run 1, 0, 2, 0, 1 and so
  // on, column 0 for two ticks each time.
  for (int pose = 0; pose < idle_poses; ++pose)
  {
    frames.push_back({on_sheet(current, *body), row, random_int(50, 500), 0});
    frames.push_back({transition_column, row, transition_ticks, 0});
    // With no other candidate the draw could never end: the pose stays.
    const auto at = static_cast<std::size_t>(current);
    if (candidates - (at < values.size() && candidate(at) ? 1 : 0) == 0)
      continue;
    int next;
    do
      next = nth(random_int(0, candidates));
    while (next == current);
    current = next;
  }
}

void Animation::generate_random_idle_head_animation(const std::string& c, bool looking_right)
{
  auto head = m_content.get<Component::Animation>(c + "_head", "image");
  auto mouth = m_content.get<Component::Animation>(c + "_mouth", "image");
  const bool visible = m_content.get<Component::Animation>(c + "_body", "image")->on();
  const int row = row_facing(looking_right);

  head->reset(true, 1);
  // From here until the first push_back looks_right has no frame to read; the facing must come in
  // as the argument, worked out before the call.
  head->frames().clear();
  head->on() = visible;
  turn_hit_box(c, looking_right);
  mouth->reset(true, 1);
  mouth->on() = visible;
  mouth->frames().assign(1, {0, row, 1, 0});

  // Room for the longest pose list at once: a new list every few seconds
  // then never grows it.
  auto& frames = head->frames();
  // That is 10 * 2 * (300 / 5) = 1200 frames. A pass stays within 300 ticks and its segments, but
  // for the last, last at least 5, so it has at most 60 of them, with a transition between each
  // two.
  frames.reserve(head_passes * 2 * (longest_head_pass / shortest_head_gap));
  int pose = 1;
  for (int pass = 0; pass < head_passes; ++pass)
  {
    int remaining = random_int(30, longest_head_pass);
    while (true)
    {
      const int gap = random_int(shortest_head_gap, 50);
      // The last segment is cut to what is left: a pass of 30 with draws of 20 and 25 gives
      // segments of 20 and 10.
      const int segment = remaining > gap ? gap : remaining;
      remaining -= segment;
      frames.push_back({on_sheet(pose, *head), row, segment, 0});
      // Leaving before the transition frame keeps a pass from ending on one: if the next pass has
      // the same pose, the two join without a break.
      if (remaining == 0)
        break;
      frames.push_back({transition_column, row, 1, 0});
    }
    if (random_int(0, 4) == 0)
      pose = head->width_subdiv() <= 2 ? 1 : other_column(pose, head->width_subdiv());
  }
}

void Animation::turn_hit_box(const std::string& c, bool looking_right)
{
  // The box lies over the head on the side the character faces.
  auto box = m_content.request<Component::Image>(c, "image");
  auto origins = m_content.request<Component::Pair<double, double>>(c, "box_origins");
  if (box && origins)
    box->origin() = Point(looking_right ? origins->value().first : origins->value().second, box->origin().y());
}

void Animation::generate_random_mouth_animation(const std::string& c)
{
  auto mouth = m_content.request<Component::Animation>(c + "_mouth", "image");
  if (!mouth)
    return;
  mouth->reset(true, 1);
  mouth->frames().clear();
  mouth->on() = m_content.get<Component::Animation>(c + "_body", "image")->on();
  // Taken from the head, so that the mouth faces the same way; the head's frames must already be
  // laid out.
  const int row = m_content.get<Component::Animation>(c + "_head", "image")->frames().front().row;

  const int columns = mouth->width_subdiv();
  int pose = random_int(1, columns);
  for (int i = 0; i < mouth_frames; ++i)
  {
    mouth->frames().push_back({on_sheet(pose, *mouth), row, 1, 0});
    pose = other_column(pose, columns);
  }
}

void Animation::handle_character_lookat(bool new_room)
{
  for (const Content::Handle& component : snapshot("lookat"))
  {
    auto target = Component::cast<Component::Position>(component);
    if (!target)
      continue;
    const std::string& c = component->entity();
    // receive stands first so that it also runs in a new room; the other way round, the short
    // circuit would skip it.
    if (receive(c, "needs_rescale") || new_room)
      place_and_scale_character(c);

    m_content.get<Component::Animation>(c + "_body", "image");
    m_content.get<Component::Animation>(c + "_head", "image");
    auto body_position = m_content.get<Component::Position>(c + "_body", "position");
    m_content.get<Component::Position>(c + "_head", "position");
    m_content.get<Component::Position>(c + "_mouth", "position");
    // Queued before the test below, so a request is used up even when the character already faces
    // its target.
    m_to_remove.push_back(component);

    // A target straight above or below the body gives a difference of 0 and counts as left.
    const bool right = target->value().x() - body_position->value().x() > 0;
    // Only a standing character that already faces the target keeps its frames; a walking one is
    // stopped, and a new room lays the poses out afresh.
    if (!new_room && !m_content.get<Component::Boolean>(c, "walking")->value()
        && looks_right(c) == right)
      continue;
    // Turning ends a walk.
    remove(c, "path", true);
    generate_random_idle_animation(c, right);
    place_and_scale_character(c);
  }
}

void Animation::handle_characters_headmove(const std::shared_ptr<Component::Animation>& animation)
{
  const std::string& e = animation->entity();
  const std::size_t mouth = e.find("_mouth");
  if (mouth != std::string::npos && random_int(0, 3) == 0)
  {
    const std::string c = e.substr(0, mouth);
    auto offset = m_content.get<Component::Position>(c + "_head_move", "position");
    const int radius =
      m_content.value<Component::Simple<int>>(c, "head_move_radius", Key_defaults::head_move_radius);
    const double angle = random_double(0, 2 * std::numbers::pi);
    // The offset stays within half the radius: a radius of 10 moves the head by less than 5 or so
    // in a random direction. It is set afresh from the centre, so shifts do not add up.
    const double r = random_double(0, radius * 0.5);
    offset->set(Point(r * std::cos(angle), r * std::sin(angle)));
  }
  if (e.find("_body") != std::string::npos
      && m_content.get<Component::Boolean>(animation->character_entity(), "walking")->value())
    trigger_step_sounds(*animation);
}

} // namespace Tavlin::System
