#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/types.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin::Component
{

// A script: steps handed out one by one by the logic, plus the timed items
// (waits, delayed signals, talk lines to remove) that running steps leave.
class Action : public Base
{
public:
  class Step
  {
  public:
    // The place is where the game's data write the step, as the readers
    // name it, "data/rooms/yard.yaml:42, action start, step 4"; none for a
    // step made by the engine.
    Step(const std::string& function, const std::vector<std::string>& args,
         std::shared_ptr<const Game_place> place = nullptr);

    const std::string& function() const { return m_function; }
    const std::vector<std::string>& args() const { return m_args; }
    const std::shared_ptr<const Game_place>& place() const { return m_place; }
    // "goto:[door, 3]"
    std::string to_string() const;

  private:
    std::string m_function;
    std::vector<std::string> m_args;
    // Shared: the logic names it in fatal messages of every step it runs.
    std::shared_ptr<const Game_place> m_place;
  };

  // A time on the action's clock and what happens then. Items at one time
  // are ordered by the component's address, so equal pairs are stored once.
  using Scheduled_item = std::pair<double, std::shared_ptr<Base>>;
  using Scheduled = std::set<Scheduled_item>;
  using Keep = std::function<bool(const Scheduled_item&)>;
  using const_iterator = std::vector<Step>::const_iterator;

  // The timeline is the clock that times the action's items: the world's
  // for the game's scripts, the interface's for what goes on under a menu.
  Action(const std::string& entity, const std::string& component, Timeline timeline = Timeline::world);

  std::string str_name() const override { return "Action"; }
  std::string str_value() const override;

  void add(const std::string& function, const std::vector<std::string>& args,
           std::shared_ptr<const Game_place> place = nullptr);
  std::size_t size() const { return m_steps.size(); }
  const_iterator begin() const { return m_steps.begin(); }
  const_iterator end() const { return m_steps.end(); }
  const Step& first_step() const { return m_steps.front(); }
  const Step& last_step() const { return m_steps.back(); }

  void launch();
  bool on() const { return m_on; }
  // The index of the step that next_step() hands out next.
  std::size_t cursor() const { return m_cursor; }
  // Hands out the next step, passing over "skip" ... "include" blocks; the
  // call that hands out the last step switches the action off.
  const Step& next_step();
  void stop();
  void clear();

  void reset_scheduled() { m_scheduled.clear(); }
  void schedule(double time, const std::shared_ptr<Base>& item);
  const Scheduled& scheduled() const { return m_scheduled; }
  // Keeps the items the predicate accepts. Dropping an item of the entity
  // "wait" means that wait is over, which makes the action ready again.
  void update_scheduled(const Keep& keep);
  bool ready() const { return !m_waiting || m_scheduled.empty(); }
  Timeline timeline() const { return m_timeline; }

private:
  void check_cursor() const;
  void skip_block();

  std::vector<Step> m_steps;
  Scheduled m_scheduled;
  std::size_t m_cursor = 0;
  bool m_on = false;
  bool m_waiting = false;
  Timeline m_timeline;
};

} // namespace Tavlin::Component
