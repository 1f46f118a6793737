#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Utils/bitmap.hpp>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tavlin::Third_party
{

// The video wrapper: window, renderer and the 1920 x 1080 logical screen,
// images, fonts, texts and shapes. The graphic system owns the one instance;
// the window, the renderer and the caches are static so that components can
// load images and fonts without holding the wrapper.
class SDL
{
public:
  static constexpr int logical_width = 1920;
  static constexpr int logical_height = 1080;
  // Bytes of one scratch buffer: a 512 x 512 tile of 4-byte pixels.
  static constexpr std::size_t buffer_size = 0x100000;
  static constexpr int outline_width = 10;

  // A drawable image: one texture per tile (column by column), a highlight
  // texture per tile or null, a collision mask and the full size. Only ever
  // held through Image, whose deleter destroys the textures.
  struct Image_base
  {
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Texture*> highlights;
    Bitmap_2 mask;
    int width = 0;
    int height = 0;
    // Whether the highlight tiles were asked for, so that a later request
    // that needs them can tell a failed highlight from one never loaded.
    bool highlight_loaded = false;
    // The renderer the textures belong to: once that renderer is gone,
    // SDL has destroyed the textures with it.
    std::uint64_t renderer_serial = 0;
  };

  struct Image_deleter
  {
    void operator()(Image_base* image) const;
  };
  using Image = std::shared_ptr<Image_base>;

  // A font opened twice from one member's bytes: plain, and with a
  // 10-pixel outline. The outline font owns the memory stream; the bytes
  // outlive both.
  struct Font_base
  {
    TTF_Font* plain = nullptr;
    TTF_Font* outline = nullptr;
    // The font's key in the font cache (member and size): a font opened
    // again, after the cache released it, finds the texts made with it.
    std::string key;
  };

  struct Font_deleter
  {
    void operator()(Font_base* font) const;
  };
  using Font = std::shared_ptr<Font_base>;

  using Surface = std::shared_ptr<SDL_Surface>;

  struct Rgb
  {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
  };

  // Pixel access to a surface for one piece of work: locks it when SDL
  // needs that, and release() unlocks it.
  class Surface_access
  {
  public:
    explicit Surface_access(SDL_Surface* surface);
    std::uint64_t width() const;
    std::uint64_t height() const;
    SDL_Color get(std::uint64_t x, std::uint64_t y) const;
    void set(std::uint64_t x, std::uint64_t y, SDL_Color color);
    void release();

  private:
    std::uint8_t* pixel(std::uint64_t x, std::uint64_t y) const;
    std::uint32_t value(std::uint64_t x, std::uint64_t y) const;

    SDL_Surface* m_surface;
    int m_bytes_per_pixel;
  };

  SDL();
  ~SDL();
  SDL(const SDL&) = delete;
  SDL& operator=(const SDL&) = delete;

  // Why no window of the game could be seen, or nothing. Where no display
  // opens, SDL falls back on drivers that show nothing (offscreen, dummy)
  // and the game would run unseen until killed: unless the caller names a
  // driver with SDL_VIDEODRIVER, a display must be set and open. The display
  // found open stays open, for init.
  static std::optional<std::string> display_fault();
  // Errors that the windowing system sends no longer end the process: the
  // game's own end, which writes the settings and the pending save, must
  // run; a connection to the display that breaks ends the game through
  // Process_end. Before the video starts, so that SDL's handler comes
  // first.
  static void survive_window_system_errors();
  // True, once, when another program has destroyed the game's window: the
  // game ends as when the player closes it.
  static bool window_taken_away();
  // Whether the window was closed (or destroyed) while no frame reads the
  // events: they are fetched from the windowing system and left for the
  // frame.
  static bool closed_meanwhile();
  // Whether another program has destroyed the game's window, as far as the
  // windowing system has told by now: nothing may be presented to it.
  static bool window_gone();

  // From now on the frames are made whole (their pictures loaded, their
  // texts made, laid out) but lay no pixel but one: for the game check,
  // whose trial starts look at what a frame makes, never at its pixels.
  static void draw_no_pixels();

  // Window, renderer and logical view.
  void init(int& width, int& height, bool fullscreen);
  void update_view();
  // The first call shows the window, which init made hidden.
  void update_window(const std::string& title, const std::string& icon);
  static Surface load_surface(const std::string& name);
  // A surface with packed rows whose pixels are left as they come, for a
  // caller that writes them all: SDL would first fill megabytes with zeros.
  // Its pixels are kept for the next such surface once it is freed.
  static Surface unfilled_surface(int width, int height, Uint32 format);
  // Leaving full screen, the window is given the windowed size when one is
  // given, and kept inside the desktop.
  void toggle_fullscreen(bool on, int windowed_width = 0, int windowed_height = 0);
  // Entering or leaving full screen, SDL keeps the pointer where it was in
  // the window, which is elsewhere in the game: for a moment after this
  // call, every change of the view brings the pointer back to this point of
  // the logical screen.
  void keep_pointer_at(double x, double y);
  // Opens a web address in the system's browser. Whether that failed is
  // known later, from browse_failure: the opener runs on its own.
  void browse(const std::string& address);
  // The same with a file the engine wrote (a game's help page), by its
  // absolute path; a failure is told by the path.
  void browse_file(const std::string& path);
  // An address (or a file's path) that could not be opened since the last
  // call, if any: not a plain web address, no opener, or an opener that
  // gave up.
  std::optional<std::string> browse_failure();
  void begin();
  void end();
  static void clear_managers();
  // Once a frame. Every sweep_frames frames, the text pictures and fonts
  // that nothing outside the caches holds and nobody asked for since the
  // previous sweep are released: the texts a room shows change without end
  // (times, numbers, a player's input), and a room may last for hours;
  // composed pictures kept under a key go the same way. The
  // kept_idle_texts that went idle last stay, so that a name shown again
  // as the player passes its object once more is not drawn anew.
  static void release_idle();
  static constexpr int sweep_frames = 600;
  static constexpr std::size_t kept_idle_texts = 64;

  // Images.
  static Image load_image(const std::string& name, bool with_mask, bool highlight);
  static Image_base make_image(SDL_Texture* texture, SDL_Texture* highlight, int width, int height);
  static Image_base make_images(const std::vector<SDL_Texture*>& textures,
                                const std::vector<SDL_Texture*>& highlights, int width, int height);
  static Image share(Image_base&& image);
  static int width(const Image& image);
  static int height(const Image& image);
  static void draw(const Image& image, std::uint8_t alpha, std::uint8_t highlight_alpha,
                   int sx, int sy, int sw, int sh, double dx, double dy, double dw, double dh);

  // Fonts and texts.
  static SDL_Color color(const std::string& text);
  static Font load_font(const std::string& name, int size);
  static Image create_text(const Font& font, const std::string& color, const std::string& text);
  static Image create_outlined_text(const Font& font, const std::string& color,
                                    const std::string& text);
  // The width of a text on one line, in pixels at the font's size, as
  // create_text draws it; nothing is rendered.
  static int text_width(const Font& font, const std::string& text);
  // Whether the font has a glyph of its own for the Unicode code point:
  // a character without one is drawn as an empty box.
  static bool draws(const Font& font, std::uint32_t code_point);
  // From one line's top to the next one's, as the font spaces its lines;
  // outlined lines keep their outlines apart as well.
  static int line_skip(const Font& font, bool outlined);

  // Colours, shapes and composed images.
  static Rgb get_color(const Surface& surface, int x, int y);
  // A rectangle larger than 512 x 512 pixels comes reduced by the returned
  // factor, unless full_size asks for the whole size (a scratch buffer
  // then cannot hold it, so it gets pixels of its own). A picture beyond the
  // renderer's largest texture is made of tiles, as packaged pictures are;
  // so is a composed one.
  static std::pair<Image, double> create_rectangle(int width, int height, int red, int green,
                                                   int blue, int alpha, bool full_size = false);
  static Image compose(const std::vector<Image>& images);
  // The same, kept with the texts under a key that names the pieces (the
  // same key, the same pieces): a name's back shown again is not composed
  // anew. The pieces are asked for only when it is.
  static Image composed(const std::string& key, const std::function<std::vector<Image>()>& pieces);
  // A box of the height with rounded corners: the two caps' upper halves at
  // its top corners and their lower halves at its bottom ones, the rest
  // filled with the colour, middle pixels wide between the caps.
  static Image compose_box(const Image& left, const Image& right, int middle, int height, int red, int green,
                           int blue);
  // A white triangle pointing up or down, its base the picture's width, its
  // edges smoothed: the dialog choices' scroll marks.
  static Image create_triangle(int width, int height, bool up);
  void draw_line(int x1, int y1, int x2, int y2, int red, int green, int blue, int alpha);
  void draw_square(int x, int y, int size, int red, int green, int blue);
  void draw_rectangle(int x, int y, int width, int height, int red, int green, int blue,
                      int alpha, bool filled);
  void draw_circle(int x, int y, float radius, int red, int green, int blue, int alpha);

private:
  friend struct SDL_test_access;

  template <typename T, typename Deleter>
  struct Cache
  {
    std::unordered_map<std::string, std::shared_ptr<T>> map;
    Deleter deleter;
  };

  // Unless the caller names a video driver, SDL may only choose among those
  // that show a window.
  static void keep_to_visible_drivers();
  // Gives the window the size and place SDL has in mind for it where the
  // windowing system has left it otherwise.
  void fit_window();
  // Shrinks the window, its shape kept, and centres it where it would pass
  // the desktop's usable area, its borders counted.
  void keep_inside_desktop();
  // The logical size that one factor fits into the window; none for a
  // window without area (minimised, on some systems), which keeps the view.
  static std::optional<SDL_Point> logical_size(int window_width, int window_height);
  // Whether the screen, fitted whole into the window, leaves less than
  // three pixels beside it on either axis.
  static bool nearly_the_screens_shape(int window_width, int window_height);
  // Queues a motion to where the mouse stands in the window, mapped to the
  // logical screen through the view now set.
  void tell_pointer_anew();
  static Image cached_image(const std::string& key, const std::function<Image_base()>& maker);
  // A text picture's cache entry, noted as asked for.
  static Image cached_text(const std::string& key, const std::function<Image_base()>& maker);
  static bool is_text_key(const std::string& key);
  // Composed pictures are kept under keys that begin with this byte, which
  // no member name holds either.
  static constexpr char composed_key_mark = '\1';
  // A key of a picture made here (a text, a composed one), which sweeps
  // release when idle.
  static bool is_made_key(const std::string& key);
  static Image_base load_tiles(const std::string& name);
  static void load_highlights(Image_base& image, const std::string& name);
  static Bitmap_2 load_mask(const std::string& name, int width, int height);
  static Image_base surface_to_image(SDL_Surface* surface, const std::string& text,
                                     bool with_error);
  static Image_base render_text(const Font& font, const std::string& color,
                                const std::string& text);
  static Image_base render_outlined_text(const Font& font, const std::string& color,
                                         const std::string& text);
  using Tile_visitor =
    std::function<void(std::size_t index, const SDL_Rect& source, const SDL_FRect& destination)>;
  // Visits the tiles that a source rectangle of the image covers, with
  // the part of each tile and where it lands.
  static void for_each_tile(const Image_base& image, const SDL_Rect& source, double dx, double dy,
                            double dw, double dh, const Tile_visitor& visit);
  static int circle_segments(float radius);
  static Image_base composition(const std::vector<Image>& images);
  // Draws the part of a composed picture within area (in the picture's
  // pixels) onto the current target, its main layer or its highlights.
  using Painter = std::function<void(const SDL_Rect& area, bool highlights)>;
  // One texture of the picture's area, as the painter draws it.
  static SDL_Texture* paint_layer(const SDL_Rect& area, const Painter& paint, bool highlights);
  // A picture of the size drawn by the painter: one texture, or tiles where
  // the renderer takes none so large.
  static Image_base painted(int width, int height, const Painter& paint);
  // The source rectangle of a part drawn at place, as far as it lies in area.
  static void paint_part(const Image& part, const SDL_Rect& source, const SDL_Rect& place, const SDL_Rect& area,
                         bool highlights);
  // Whether a picture of this size fits no texture of the renderer (a
  // largest size of 0 sets no limit).
  static bool exceeds_texture_limit(int width, int height);
  // One texture per tile of the surface, column by column; a tile that
  // cannot be made is fatal when required, else left null.
  static std::vector<SDL_Texture*> tile_textures(SDL_Surface* surface, bool required);
  template <typename T, typename Deleter>
  static void drop_unshared(Cache<T, Deleter>& cache);
  static void release_fonts();
  // Whether this frame's drawing is noted for later rather than done now.
  static bool holding() { return m_holding_frames && !m_replaying; }
  static void hold(std::function<void()> drawing) { m_held_frame.push_back(std::move(drawing)); }
  // The black logical screen on grey bars that every frame starts from.
  static void clear_frame();
  // Draws the held frame, if the last one was held.
  static void draw_held_frame();
  // Shows what was drawn, unless the window is gone.
  static void present();

  Surface m_icon;
  // The openers still running, each with its address and until when, in
  // SDL's ticks, its failure still counts.
  // Starts the opener on the address; a failure is told as told.
  void open_address(const std::string& address, const std::string& told);
  struct Opener
  {
    int process;
    // What a failure tells: the address, or a file's path.
    std::string told;
    Uint64 counts_until;
  };
  std::vector<Opener> m_openers;
  std::vector<std::string> m_browse_failures;
  SDL_FPoint m_kept_pointer{};
  // Until when, in SDL's ticks, the view's changes bring the pointer back.
  Uint64 m_pointer_kept_until = 0;

  static SDL_Window* m_window;
  static SDL_Renderer* m_renderer;
  static std::uint64_t m_renderer_serial;
  static Cache<Image_base, Image_deleter> m_images;
  static Cache<Font_base, Font_deleter> m_fonts;
  // Text and font keys asked for since the last sweep.
  static std::unordered_set<std::string> m_asked;
  // The idle texts kept, by their keys in the cache, the one that went idle
  // first first: kept without a copy, so that a sweep allocates nothing.
  static std::vector<const std::string*> m_idle_texts;
  static int m_frames_to_sweep;
  static std::unique_ptr<std::uint8_t[]> m_buffer;
  static std::unique_ptr<std::uint8_t[]> m_hbuffer;
  static std::int32_t m_max_texture_width;
  static std::int32_t m_max_texture_height;
  // A test seam (SDL_test_access): a whole game drawn at every frame spends
  // most of its time drawing frames that no test looks at. A held frame's
  // drawing is noted, and drawn only when a test reads the window.
  static bool m_holding_frames;
  static bool m_replaying;
  static std::vector<std::function<void()>> m_held_frame;
};

} // namespace Tavlin::Third_party
