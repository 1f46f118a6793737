#pragma once

#include <Tavlin/Component/Image.hpp>

namespace Tavlin::Component
{

class Cropped : public Image
{
public:
  using Image::Image;
  std::string str_name() const override { return "Cropped"; }
};

} // namespace Tavlin::Component
