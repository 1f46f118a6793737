#include <Tavlin/Third_party/Effect_stream.hpp>

#include <SDL_mixer.h>

#include <cstring>
#include <utility>

namespace Tavlin::Third_party
{

std::unique_ptr<Effect_stream> Effect_stream::open(Packaged_asset member, std::string& fault)
{
  auto decoder = Vorbis_decoder::open(member.base(), Vorbis_decoder::Pages::headers, fault);
  if (decoder == nullptr)
    return nullptr;
  return std::make_unique<Effect_stream>(std::move(member), std::move(decoder));
}

Effect_stream::Effect_stream(Packaged_asset member, std::unique_ptr<Vorbis_decoder> decoder)
  : m_member(std::move(member))
  , m_decoder(std::move(decoder))
{
}

bool Effect_stream::attach(int channel)
{
  double beginning = 0.0;
  return m_decoder->start(beginning) && Mix_RegisterEffect(channel, decode, nullptr, this) != 0;
}

void Effect_stream::decode(int channel, void* stream, int length, void* self)
{
  auto& effect = *static_cast<Effect_stream*>(self);
  auto* bytes = static_cast<Uint8*>(stream);
  if (effect.m_ended)
  {
    std::memset(bytes, 0, std::size_t(length));
    return;
  }
  // The channel's own volume and panning apply after this.
  const Vorbis_decoder::Fill state = effect.m_decoder->fill(bytes, length, MIX_MAX_VOLUME, false);
  if (state == Vorbis_decoder::Fill::more)
    return;
  effect.m_damaged.store(state == Vorbis_decoder::Fill::damaged);
  effect.m_ended = true;
  // Halting here would take the effects off the channel while the mixer runs
  // through them: the channel ends at the next mix instead, as a timed play
  // does, which reports it finished.
  Mix_ExpireChannel(channel, 1);
}

} // namespace Tavlin::Third_party
