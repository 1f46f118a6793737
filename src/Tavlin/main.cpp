#include <cstdio>

int main(int, char**)
{
  std::puts("Tavlin: the engine's frame loop is not built yet; there is nothing to run.");
  return 0;
}
