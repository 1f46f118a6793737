#pragma once

#include <Tavlin/Component/Image.hpp>

namespace Tavlin::Component
{

// A rectangle of a picture that the owner moves at will (a pressed key cut
// out of a keypad). Never hit by the pointer.
class Cropped : public Image
{
public:
  // Shows the whole picture at first.
  Cropped(const std::string& entity, const std::string& component, const std::string& file_name,
          int z);
  Cropped(const std::string& entity, const std::string& component, Core core, int z);

  std::string str_name() const override { return "Cropped"; }

  int xmin() const override { return m_xmin; }
  int xmax() const override { return m_xmax; }
  int ymin() const override { return m_ymin; }
  int ymax() const override { return m_ymax; }

  // Two bounds per axis, not a corner and a size.
  void crop(int xmin, int xmax, int ymin, int ymax);

private:
  int m_xmin;
  int m_xmax;
  int m_ymin;
  int m_ymax;
};

} // namespace Tavlin::Component
