#include <Tavlin/Utils/random.hpp>

#include <cstdint>

namespace Tavlin
{

namespace
{
// A linear congruential generator with the classic 15-bit output, so that
// every platform draws 0 to 32767 whatever its own rand() gives.
std::uint32_t state = 1;
std::function<int()> random_source;
} // namespace

int random_draw()
{
  if (random_source)
    return random_source();
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state / 65536u) % 32768u);
}

void seed_random(unsigned int seed)
{
  state = seed;
}

void set_random_source(std::function<int()> new_source)
{
  random_source = std::move(new_source);
}

int random_int(int a, int b)
{
  if (b <= a)
    return a;
  return a + random_draw() % (b - a);
}

double random_double(double a, double b)
{
  return a + (b - a) * random_draw() / double(random_max);
}

} // namespace Tavlin
