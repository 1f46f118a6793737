#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Third_party/Vorbis_decoder.hpp>

#include <atomic>
#include <memory>
#include <string>

namespace Tavlin::Third_party
{

// A sound effect played from its member as it goes, on an effect channel
// (Vorbis_decoder): nothing of it is decoded before the mix that plays it,
// and it holds one decoder's buffers however long it is. At its end the
// channel expires at the next mix, and the mixer reports it finished as it
// reports any effect.
class Effect_stream
{
public:
  // Over the member's Ogg Vorbis bytes, which are not read whole first; null
  // when they are no Ogg Vorbis stream, and fault then says why.
  static std::unique_ptr<Effect_stream> open(Packaged_asset member, std::string& fault);
  Effect_stream(Packaged_asset member, std::unique_ptr<Vorbis_decoder> decoder);
  Effect_stream(const Effect_stream&) = delete;
  Effect_stream& operator=(const Effect_stream&) = delete;

  // On the main thread, before the idle channel plays Vorbis_decoder's
  // silence: registers the decoding as the channel's first effect, so that
  // the panning set afterwards applies to the sound. False when the device's
  // format cannot be made. The mixer calls the decoding until the channel
  // ends; the stream must live until then.
  bool attach(int channel);
  // Whether the decoding met a page that fails its checksum, where the
  // sound ended; read once the channel has finished.
  bool damaged() const { return m_damaged.load(); }
  // The member, for telling what is wrong with it.
  SDL_RWops* source() const { return m_member.base(); }

private:
  static void decode(int channel, void* stream, int length, void* self);

  Packaged_asset m_member;
  std::unique_ptr<Vorbis_decoder> m_decoder;
  // Audio thread only, once attached.
  bool m_ended = false;
  std::atomic<bool> m_damaged{false};
};

} // namespace Tavlin::Third_party
