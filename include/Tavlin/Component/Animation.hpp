#pragma once

#include <Tavlin/Component/Image.hpp>

namespace Tavlin::Component
{

class Animation : public Image
{
public:
  using Image::Image;
  std::string str_name() const override { return "Animation"; }
};

} // namespace Tavlin::Component
