// The window, the renderer and the logical view of the video wrapper, with
// the static state that its images, texts and shapes share.
#include <Tavlin/Third_party/SDL.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/splitter.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <vector>

namespace Tavlin::Third_party
{

SDL_Window* SDL::m_window = nullptr;
SDL_Renderer* SDL::m_renderer = nullptr;
std::uint64_t SDL::m_renderer_serial = 0;
SDL::Cache<SDL::Image_base, SDL::Image_deleter> SDL::m_images;
SDL::Cache<SDL::Font_base, SDL::Font_deleter> SDL::m_fonts;
std::unordered_set<std::string> SDL::m_asked;
std::vector<const std::string*> SDL::m_idle_texts;
int SDL::m_frames_to_sweep = SDL::sweep_frames;
std::unique_ptr<std::uint8_t[]> SDL::m_buffer;
std::unique_ptr<std::uint8_t[]> SDL::m_hbuffer;
std::int32_t SDL::m_max_texture_width = -1;
std::int32_t SDL::m_max_texture_height = -1;
bool SDL::m_holding_frames = false;
bool SDL::m_replaying = false;
std::vector<std::function<void()>> SDL::m_held_frame;

namespace
{

const char* const controller_mappings = "data/gamecontrollerdb.txt";

std::string sdl_error()
{
  return SDL_GetError();
}

// The packages store a tile's rows packed, without the padding that a
// surface's rows may have: the tile is read into packed rows, then copied.
// A tile that is the whole surface (a ground map), with rows as packed, is
// read straight into it: a ground map is several megabytes, and every room
// with one loads it.
void copy_tile(const std::string& name, SDL_Surface* surface, const Splitter::Tile& tile)
{
  Uint32 format = surface->format->format;
  SDL_Rect place = tile.rect;
  int row = place.w * SDL_BYTESPERPIXEL(format);
  if (place.w == surface->w && place.h == surface->h && surface->pitch == row)
  {
    Packaged_asset_manager::served().open(name, surface, tile.x, tile.y, false);
    return;
  }
  // Written whole by the decompression: no zeros first.
  auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(row) * place.h);
  Surface_ptr part(SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), place.w, place.h, 32, row,
                                                      format));
  check(part != nullptr, "Cannot load image " + name);
  Packaged_asset_manager::served().open(name, part.get(), tile.x, tile.y, false);
  SDL_SetSurfaceBlendMode(part.get(), SDL_BLENDMODE_NONE);
  SDL_BlitSurface(part.get(), nullptr, surface, &place);
}

// Pixels of surfaces read whole from the packages, kept once their surface
// is freed for the next such surface: a room's ground maps are megabytes
// each, and writing pages the process already has is far faster than
// having new ones faulted in and cleared by the system at every room load.
class Spare_pixels
{
public:
  // A block of at least size bytes; its capacity is set. A kept block goes
  // only to a surface that fills a fair share of it: the pages of a ground
  // map given to a window icon would all stay with the icon.
  void* take(std::size_t size, std::size_t& capacity)
  {
    auto best = m_blocks.end();
    for (auto block = m_blocks.begin(); block != m_blocks.end(); ++block)
      if (block->capacity >= size && block->capacity / fair_share <= size
          && (best == m_blocks.end() || block->capacity < best->capacity))
        best = block;
    if (best == m_blocks.end())
    {
      capacity = size;
      return SDL_malloc(size);
    }
    void* pixels = best->pixels;
    capacity = best->capacity;
    m_blocks.erase(best);
    return pixels;
  }

  // Keeps the block, dropping the smallest kept one beyond the limit.
  void give(void* pixels, std::size_t capacity)
  {
    m_blocks.push_back({pixels, capacity});
    if (m_blocks.size() <= kept)
      return;
    auto smallest = std::min_element(m_blocks.begin(), m_blocks.end(),
                                     [](const Block& a, const Block& b) {
                                       return a.capacity < b.capacity;
                                     });
    SDL_free(smallest->pixels);
    m_blocks.erase(smallest);
  }

private:
  // A room has at most two ground maps.
  static constexpr std::size_t kept = 2;
  static constexpr std::size_t fair_share = 4;
  struct Block
  {
    void* pixels;
    std::size_t capacity;
  };
  std::vector<Block> m_blocks;
};

// Never destroyed: a surface may be freed during the program's exit.
Spare_pixels& spare_pixels()
{
  static auto* spare = new Spare_pixels;
  return *spare;
}

// The largest window of the game's shape in nine tenths of a room of the
// desktop: a window manager may frame a window before it tells how thick
// its frame is, and a window as large as the room would then reach past the
// screen's edge.
SDL_Point games_shape_within(int room_width, int room_height)
{
  constexpr double desktop_share = 0.9;
  const double s = desktop_share * std::min(double(room_width) / SDL::logical_width,
                                            double(room_height) / SDL::logical_height);
  return {std::max(1, int(SDL::logical_width * s)), std::max(1, int(SDL::logical_height * s))};
}

} // namespace

SDL::SDL()
{
  m_buffer = std::make_unique<std::uint8_t[]>(buffer_size);
  m_hbuffer = std::make_unique<std::uint8_t[]>(buffer_size);
}

SDL::~SDL()
{
  const No_unwind closing;
  m_buffer.reset();
  m_hbuffer.reset();
  // Nothing cached may be served by a later wrapper: the textures die with
  // this renderer, and the fonts are closed now, while the text library
  // still runs, also those still held outside the caches.
  m_idle_texts.clear();
  m_images.map.clear();
  release_fonts();
  TTF_Quit();
  SDL_DestroyRenderer(m_renderer);
  m_renderer = nullptr;
  set_fatal_window(nullptr);
  SDL_DestroyWindow(m_window);
  m_window = nullptr;
  m_max_texture_width = -1;
  m_max_texture_height = -1;
  m_holding_frames = false;
  m_held_frame.clear();
  SDL_Quit();
}

void SDL::init(int& width, int& height, bool fullscreen)
{
  survive_window_system_errors();
  keep_to_visible_drivers();
  check(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != -1,
        "Cannot initialize SDL: (" + sdl_error() + ")");
  check(TTF_Init() != -1, "Cannot initialize SDL TTF");

  if (width == -1 || height == -1)
  {
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(0, &mode);
    height = int(mode.h * 0.8);
    width = int(height * 1.6);
  }
  // A size kept from a larger screen is never made, even for a moment: a
  // window thousands of pixels tall takes seconds to make under a software
  // renderer before it is fitted.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0
      && (width > usable.w || height > usable.h))
  {
    const SDL_Point fitted = games_shape_within(usable.w, usable.h);
    width = fitted.x;
    height = fitted.y;
  }

  // Hidden until it has its title (update_window): an OpenGL renderer makes
  // the window anew, and a window shown at once would flash up untitled,
  // then give way to a second one.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN
                 | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              flags);
  check(m_window != nullptr, "Cannot create SDL Window (" + sdl_error() + ")");
  set_fatal_window(m_window);

  m_renderer = SDL_CreateRenderer(m_window, -1,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // A video driver that has no accelerated renderer (the dummy one, unless
  // SDL_RENDER_DRIVER names one) still has the software renderer.
  if (m_renderer == nullptr)
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
  check(m_renderer != nullptr, "Cannot create SDL Renderer: (" + sdl_error() + ")");
  ++m_renderer_serial;
  // Not before: an OpenGL renderer makes the window anew. A size kept from a
  // larger screen opens inside this one, and is the size kept from now on.
  fit_window();
  if (!fullscreen)
  {
    keep_inside_desktop();
    SDL_GetWindowSize(m_window, &width, &height);
  }

  SDL_RendererInfo info;
  check(SDL_GetRendererInfo(m_renderer, &info) == 0, "Cannot create SDL Renderer Info");
  m_max_texture_width = info.max_texture_width;
  m_max_texture_height = info.max_texture_height;

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

  // Black at once, before anything is loaded.
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderClear(m_renderer);
  SDL_RenderPresent(m_renderer);

  // The engine draws its own cursor.
  SDL_ShowCursor(SDL_DISABLE);

  // Without the mappings, controllers that SDL knows itself still work.
  Packaged_asset mappings = Packaged_asset_manager::served().open(controller_mappings, false);
  if (mappings)
  {
    SDL_GameControllerAddMappingsFromRW(mappings.base(), 0);
    mappings.close();
  }
}

std::optional<SDL_Point> SDL::logical_size(int window_width, int window_height)
{
  if (window_width <= 0 || window_height <= 0)
    return std::nullopt;
  double s = std::min(double(window_height) / logical_height, double(window_width) / logical_width);
  int a = int(logical_width * s);
  int b = int(logical_height * s);
  return SDL_Point{int(a / s), int(b / s)};
}

bool SDL::nearly_the_screens_shape(int window_width, int window_height)
{
  const double s = std::min(double(window_height) / logical_height, double(window_width) / logical_width);
  // Bars this thin read as stray lines, not as the screen's frame.
  constexpr double thinnest_bars = 3;
  return window_width - logical_width * s < thinnest_bars && window_height - logical_height * s < thinnest_bars;
}

void SDL::update_view()
{
  // The pixels the renderer draws into, which the pointer's positions are
  // mapped through too.
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(m_renderer, &w, &h);
  if (std::optional<SDL_Point> size = logical_size(w, h))
  {
    // A window of nearly the screen's proportions (1366 x 768) would leave
    // bars of a pixel or so, stray lines at its edges: the screen fills it
    // instead, losing as little at the other edges.
    const bool fills = nearly_the_screens_shape(w, h);
    SDL_SetHint(SDL_HINT_RENDER_LOGICAL_SIZE_MODE, fills ? "overscan" : "letterbox");
    SDL_RenderSetLogicalSize(m_renderer, fills ? logical_width : size->x, fills ? logical_height : size->y);
  }
  if (SDL_GetTicks64() <= m_pointer_kept_until)
  {
    int x = 0;
    int y = 0;
    SDL_RenderLogicalToWindow(m_renderer, m_kept_pointer.x, m_kept_pointer.y, &x, &y);
    SDL_WarpMouseInWindow(m_window, x, y);
  }
  else
    tell_pointer_anew();
}

void SDL::tell_pointer_anew()
{
  // SDL maps each motion to the logical screen as it takes it in, through
  // the view of that moment: a motion taken in after the window changed
  // size, but before the engine set the view for that size, left the
  // pointer where the mouse is not until the mouse moved again. The mouse,
  // where it stands in the window, is told once more through this view.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.timestamp = SDL_GetTicks();
  motion.motion.windowID = SDL_GetWindowID(m_window);
  motion.motion.state = SDL_GetMouseState(&motion.motion.x, &motion.motion.y);
  SDL_PushEvent(&motion);
}

void SDL::keep_pointer_at(double x, double y)
{
  // The window manager may take a while to grant the new size.
  constexpr Uint64 kept_ms = 2000;
  m_kept_pointer = SDL_FPoint{float(x), float(y)};
  m_pointer_kept_until = SDL_GetTicks64() + kept_ms;
}

void SDL::begin()
{
  m_held_frame.clear();
  if (holding())
    hold(clear_frame);
  else
    clear_frame();
}

void SDL::draw_held_frame()
{
  if (m_held_frame.empty())
    return;
  m_replaying = true;
  for (const std::function<void()>& drawing : m_held_frame)
    drawing();
  m_replaying = false;
  m_held_frame.clear();
  present();
}

void SDL::clear_frame()
{
  SDL_SetRenderDrawColor(m_renderer, 48, 48, 48, 255);
  SDL_RenderClear(m_renderer);
  // Opaque, so the same pixels without blending: the software renderer then
  // fills at memory speed instead of mixing every pixel of the screen.
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_Rect screen{0, 0, logical_width, logical_height};
  SDL_RenderFillRect(m_renderer, &screen);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SDL::draw_no_pixels()
{
  // Every copy is clipped before it is scaled or blended: the software
  // renderer's cost of a frame goes with the copies.
  const SDL_Rect corner{0, 0, 1, 1};
  SDL_RenderSetClipRect(m_renderer, &corner);
}

void SDL::end()
{
  if (!m_holding_frames)
    present();
}

void SDL::present()
{
  // A window destroyed by another program gets no more frames: the game
  // ends at its next frame, as when its window is closed.
  if (!window_gone())
    SDL_RenderPresent(m_renderer);
}

void SDL::update_window(const std::string& title, const std::string& icon)
{
  SDL_SetWindowTitle(m_window, title.c_str());
  m_icon = load_surface(icon);
  SDL_SetWindowIcon(m_window, m_icon.get());
  if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_HIDDEN) == 0)
    return;
  SDL_ShowWindow(m_window);
  // Only now does a window manager frame it, and its borders count.
  if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) == 0)
    keep_inside_desktop();
  fit_window();
}

SDL::Surface SDL::unfilled_surface(int width, int height, Uint32 format)
{
  const int pitch = width * SDL_BYTESPERPIXEL(format);
  std::size_t capacity = 0;
  void* pixels
    = spare_pixels().take(std::max<std::size_t>(std::size_t(pitch) * height, 1), capacity);
  SDL_Surface* surface
    = pixels != nullptr
        ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format)
        : nullptr;
  if (surface == nullptr)
  {
    SDL_free(pixels);
    return nullptr;
  }
  return SDL::Surface(surface, [capacity](SDL_Surface* unused) {
    spare_pixels().give(unused->pixels, capacity);
    SDL_FreeSurface(unused);
  });
}

SDL::Surface SDL::load_surface(const std::string& name)
{
  auto [w, h, format] = Packaged_asset_manager::served().image_info(name);
  // A member that is no picture has no pixel format.
  Surface surface = format != 0 ? unfilled_surface(w, h, format) : nullptr;
  check(surface != nullptr, "Cannot load image " + name);

  // Ground maps are stored whole, in one tile; other pictures are cut, and
  // every tile is copied into place so that a large window icon is whole:
  // the tiles cover every pixel.
  for (const Splitter::Tile& tile :
       Splitter::tiles(w, h, Packaged_asset_manager::is_single_tile(name)))
    copy_tile(name, surface.get(), tile);
  return surface;
}

void SDL::toggle_fullscreen(bool on, int windowed_width, int windowed_height)
{
  SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!on)
  {
    // Back from full screen the window takes the size it had, given here
    // since it was made in full screen where no window manager keeps it,
    // and no more than the desktop it now stands on.
    if (windowed_width > 0 && windowed_height > 0)
    {
      SDL_SetWindowSize(m_window, windowed_width, windowed_height);
      const int display = SDL_GetWindowDisplayIndex(m_window);
      SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                            SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    keep_inside_desktop();
  }
  fit_window();
}

void SDL::keep_inside_desktop()
{
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(m_window), &usable) != 0)
    return;
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  // Without a window manager there are no borders, and SDL says so by failing.
  if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  const int room_w = usable.w - left - right;
  const int room_h = usable.h - top - bottom;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(m_window, &w, &h);
  if (room_w <= 0 || room_h <= 0 || w <= 0 || h <= 0 || (w <= room_w && h <= room_h))
    return;
  // A size that does not fit, kept from a larger screen, would come back
  // shrunk to its own shape (2500 x 800 as a strip on a 1280 x 720 screen,
  // the game in a sliver of it): the window takes the game's shape instead.
  const SDL_Point fitted = games_shape_within(room_w, room_h);
  SDL_SetWindowSize(m_window, fitted.x, fitted.y);
  const int display = SDL_GetWindowDisplayIndex(m_window);
  SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

template <typename T, typename Deleter>
void SDL::drop_unshared(Cache<T, Deleter>& cache)
{
  std::unordered_map<std::string, std::shared_ptr<T>> kept;
  for (auto& [key, entry] : cache.map)
    if (entry && entry.use_count() > 1)
      kept.emplace(key, entry);
  cache.map.swap(kept);
}

void SDL::clear_managers()
{
  m_idle_texts.clear();
  drop_unshared(m_images);
  drop_unshared(m_fonts);
}

void SDL::release_idle()
{
  if (--m_frames_to_sweep > 0)
    return;
  m_frames_to_sweep = sweep_frames;
  // Package pictures stay until the room changes: a room holds a bounded
  // number of them, and may show one again. Of the texts and composed
  // pictures, those held or asked for again are no longer idle; those that
  // nothing holds and nobody asked for since the last sweep went idle now.
  std::erase_if(m_idle_texts, [](const std::string* key) {
    return m_images.map.at(*key).use_count() > 1 || m_asked.contains(*key);
  });
  for (const auto& [key, image] : m_images.map)
    if (is_made_key(key) && image.use_count() == 1 && !m_asked.contains(key)
        && std::find(m_idle_texts.begin(), m_idle_texts.end(), &key) == m_idle_texts.end())
      m_idle_texts.push_back(&key);
  // Past the most kept, those that went idle first go.
  if (m_idle_texts.size() > kept_idle_texts)
  {
    const auto going = m_idle_texts.begin() + std::ptrdiff_t(m_idle_texts.size() - kept_idle_texts);
    for (auto idle = m_idle_texts.begin(); idle != going; ++idle)
      m_images.map.erase(m_images.map.find(**idle));
    m_idle_texts.erase(m_idle_texts.begin(), going);
  }
  std::erase_if(m_fonts.map, [](const auto& entry) {
    return entry.second.use_count() == 1 && !m_asked.contains(entry.first);
  });
  m_asked.clear();
}

} // namespace Tavlin::Third_party
