#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/number_range.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Tavlin::Third_party
{

// One YAML document bound to one file: a package member or a per-user file.
// Read, it becomes a tree of texts that the accessors convert on demand;
// opened for writing, it writes the configuration and save files line by
// line in block style.
class Yaml
{
public:
  class Key_record;
  // What the nodes of one document share: its file, and the record that
  // notes their look-ups while one records the document.
  struct Source
  {
    std::string file;
    Key_record* record = nullptr;
  };
  class At;
  class Reading;

  class Node
  {
  public:
    // Every fatal message about a node ends with its place (see Reading).
    // The game's data is read strictly: a value of the wrong kind (a word
    // where a number belongs, a single value where a list does) ends the
    // program. The per-user files, which the game reads with the checked
    // forms and survives damaged, keep the lenient reading: a wrong kind
    // reads as an empty text, list or zero.

    // The child under a key; a missing key ends the program.
    const Node& operator[](const std::string& key) const;
    const Node& operator[](const char* key) const;
    // The item at an index; an index outside the list ends the program.
    const Node& operator[](int index) const;
    const Node& operator[](std::size_t index) const;

    std::size_t size() const { return m_items.size(); }
    bool has(const std::string& key) const;
    // The keys of a mapping, sorted.
    std::vector<std::string> keys() const;

    // A scalar's text.
    std::string string() const;
    // folder/text.extension: how the data name images, fonts and sounds. A
    // reader loading the file puts the node in focus with an At, so that a
    // fault in loading it names the node.
    std::string string(const std::string& folder, const std::string& extension) const;
    std::string string(const std::string& folder, const std::string& sub,
                       const std::string& extension) const;
    // The key of a mapping of exactly one entry.
    std::string nstring() const;
    // The texts of a list of scalars.
    std::vector<std::string> string_array() const;
    // The node itself, which must be a list; an empty value (the key line
    // alone) is the empty list.
    const Node& list() const;
    // The node itself, which must be a list of exactly count items; what
    // names them in the message, "numbers" in "expected a list of 3 numbers".
    const Node& items(std::size_t count, const std::string& what) const;
    // A decimal number, optionally signed, within the range that its use
    // allows; an integer drops the fraction. The game's data are refused
    // beyond the range, with it: "coordinates: expected a position from 0
    // to 16384, found -5".
    int integer(const Number_range& range) const;
    double floating(const Number_range& range) const;
    // A whole number that a part of this scalar's text writes (the K or the
    // N of an animation frame's "KxN"), read and refused as integer() reads
    // the whole text; the message shows the part in the whole.
    int integer_in(const std::string& part, const Number_range& range) const;
    // Strict forms for the per-user files, which a crash or a person may
    // have damaged: the whole text must be a decimal integer that fits, or
    // a finite real; none otherwise.
    std::optional<std::int64_t> checked_integer() const;
    std::optional<double> checked_floating() const;
    // Whether the node is a list; an empty list written as its key line
    // alone reads as a scalar, which is no list.
    bool is_list() const { return m_kind == Kind::list; }
    bool is_mapping() const { return m_kind == Kind::mapping; }
    bool is_scalar() const { return m_kind == Kind::scalar; }
    bool boolean() const;
    bool is_relative() const;

    // The value as a message shows it: the text, or a short flow form of a
    // list or a mapping.
    std::string shown() const;
    // "coordinates: " before a message about this node; empty at the top.
    std::string prefix() const;
    // "data/rooms/yard.yaml:42": the file and the line where the node begins.
    std::string place() const;
    // Ends the program with the message, placed at the node (see At).
    [[noreturn]] void fail(const std::string& message) const;
    // The place that fail would name, for a mistake that is only known
    // later.
    Game_place fatal_place() const;

  private:
    friend class Yaml_builder;
    friend class Key_record;
    friend class At;

    // Notes a key that a reader looked up, in a document that a Key_record
    // records, until the record goes.
    void ask(const std::string& key) const;
    // Fails, for the game's data, unless the text (the node's, or a part of
    // it) is a decimal number (with a fraction and an exponent when real)
    // within the range.
    void ranged(const std::string& text, bool real, const Number_range& range) const;

    enum class Kind : std::uint8_t
    {
      scalar,
      list,
      mapping
    };

    Kind m_kind = Kind::scalar;
    // Game data: wrong kinds end the program.
    bool m_strict = false;
    // libyaml's line of the node's start, from 1; 0 for a node built empty.
    std::uint32_t m_line = 0;
    // Null for a node built empty.
    std::shared_ptr<Source> m_source;
    std::map<std::string, std::shared_ptr<Node>> m_entries;
    std::vector<std::shared_ptr<Node>> m_items;
    std::string m_text;
    // The key that leads to this node, or to the outermost list that holds
    // it, for messages; shared, so that nested lists do not copy it.
    std::shared_ptr<const std::string> m_name;
  };

  // Which keys the readers look up in the documents it records, so that a
  // key no reader knows can be told: the author's check keeps one for its
  // reading and records each document that the engine opens. A look-up in
  // a document that no record records costs a test of a pointer.
  class Key_record
  {
  public:
    Key_record() = default;
    // The documents that outlive the record note nothing more.
    ~Key_record();
    Key_record(const Key_record&) = delete;
    Key_record& operator=(const Key_record&) = delete;

    // From now on, the look-ups in the document's nodes are noted here.
    void record(const Yaml& document);

    // A key that no reading of its document looked up.
    struct Unread
    {
      std::string file;
      // "lable: unknown key; did you mean label?", at "data/objects/can.yaml:5"
      std::string fault;
      std::string file_line;
    };
    // Over every parse of a document that the record recorded, the keys of
    // each mapping that no reader looked up, with the nearest known key.
    std::vector<Unread> unread() const;
    // The keys looked up in the top mapping of a document, over every parse
    // of it recorded, in the order first looked up.
    std::vector<std::string> asked_at_top(const std::string& file) const;
    // Lets go of the parses that no document holds any more, keeping of
    // them only what unread() and asked_at_top() need: the keys looked up
    // at the top of each file, and, while some key of a file is unread, its
    // first parse and the keys looked up in each of its mappings. A reading
    // of many documents, each read whole, then holds none of them.
    void settle();

    // Look-ups made while one lives are not noted by the record: for a
    // reader of the data that is not the engine's.
    class Pause
    {
    public:
      explicit Pause(Key_record& record);
      ~Pause();
      Pause(const Pause&) = delete;
      Pause& operator=(const Pause&) = delete;

    private:
      Key_record& m_record;
      bool m_was;
    };

  private:
    friend class Node;
    void ask(const Node& mapping, const std::string& key);
    bool m_on = true;
    // The roots of the documents recorded and not settled, and their sources.
    std::vector<std::shared_ptr<const Node>> m_recorded;
    std::vector<std::shared_ptr<Source>> m_sources;
    // The keys looked up in each mapping of them, in the order asked.
    std::unordered_map<const Node*, std::vector<std::string>> m_asked;
    using Asked = std::map<std::string, std::vector<std::string>>;
    // Of the parses of a file: the first, and the keys looked up in each
    // mapping, by path, in the order first asked. Once every key of the
    // file was looked up, no later parse makes one unread: of a file known
    // so, the first parse goes, and the keys asked below the top.
    struct Parses
    {
      std::shared_ptr<const Node> first;
      Asked asked;
      bool known = false;
    };
    std::map<std::string, Parses> m_settled;
    // The parses recorded and not settled, by file.
    std::map<std::string, Parses> pending() const;
    // Every parse of the file: the settled ones, then the later ones.
    Parses parses_of(const std::string& file, const std::map<std::string, Parses>& later) const;
    // Adds the keys of each path that the first lacks, in order.
    static void merge(Asked& into, const Asked& from);
    // Adds the keys looked up in each mapping under the node, by path, each
    // once.
    void gather(const Node& node, const std::string& path, Asked& asked) const;
    // Forgets the look-ups in the mappings under the node.
    void forget(const Node& node);
    // The keys under the node that the paths' look-ups never asked for.
    static void find_unread(const Node& node, const std::string& path, const Asked& asked,
                            std::vector<Unread>& unread);
  };

  // While one lives, fatal messages are placed at the node: its file and
  // line, then what the reading around it reads, "data/rooms/yard.yaml:42,
  // object bell, step 4". A reader names the node whose value it loads or
  // finds wrong this way. It keeps the file and line, not the node, so that
  // it names them also when the document is gone.
  class At : public Fatal_place
  {
  public:
    explicit At(const Node& node);
    std::string where() const override;
    std::string file_line() const override;
    // The file of the node's document.
    std::string document() const override;
    // What the innermost reading around reads, "object bell, step 4"; empty
    // outside any.
    virtual std::string description() const;

  protected:
    // The innermost reading around this place, or nullptr.
    const Reading* m_around;

  private:
    std::shared_ptr<const std::string> m_file;
    std::uint32_t m_line;
  };

  // What the readers of game data read now, the place that ends their fatal
  // messages: "data/rooms/yard.yaml:42, object bell", the file and line of
  // the node the reading started on. The descriptions of nested readings
  // join, "action start, step 4"; an At within names its own node's line.
  class Reading : public At
  {
  public:
    // An entity's reading starts a description of its own: "object bell",
    // not "room yard, object bell".
    Reading(std::string what, const Node& node, bool entity = false);
    std::string description() const override;

  private:
    std::string m_what;
    bool m_entity;
  };

  // The bounds of a document, each refused where the document passes it, so
  // that damaged or runaway data is told with its place in memory of a
  // known size: the values (scalars, keys, lists and mappings) of one file,
  // the entries of one list or mapping, and the bytes of one text. The
  // engine writes nothing near them.
  static constexpr std::size_t max_values = 250000;
  static constexpr std::size_t max_entries = 100000;
  static constexpr std::size_t max_text = 65536;

  // Binds the file without reading it: a package member, or with pref a
  // file of the per-user folder, opened for writing when write is true.
  explicit Yaml(const std::string& file, bool pref = false, bool write = false);

  // Reads the whole file and builds the tree; false when the file is not
  // there. A document without a mapping at its top has an empty root.
  // Damage (a short read, text that is no YAML, too deep a nesting, a
  // second document, a bound passed) ends the program: the game's data is
  // read this way.
  bool parse();
  enum class Parsed
  {
    read,
    missing,
    // There, but refused at opening (no regular file, unreadable, too large).
    refused,
    damaged
  };
  // The same for per-user files: a refusal or damage is described in the
  // message and leaves an empty root, so that the game can go on without
  // the file.
  Parsed parse(std::string& damage);
  // Reads a document of the game's data from its bytes as parse() reads
  // the member, and ends the program with the same message where parse()
  // would: for the packer, which holds a member before any package does.
  static void read_data(const std::string& file, const std::vector<std::uint8_t>& bytes);
  const Node& root() const { return *m_root; }
  bool has(const std::string& key) const { return m_root->has(key); }
  const Node& operator[](const std::string& key) const { return (*m_root)[key]; }
  const Node& operator[](const char* key) const { return (*m_root)[key]; }
  // Closes the file; a written file replaces the previous one only now, and
  // false tells that it did not (failure() says why). A written document
  // destroyed without close() leaves the previous file as it was.
  bool close() { return m_asset.close(); }
  const File_failure& failure() const { return m_asset.failure(); }

  // The writer. Texts are written quoted with YAML's escapes; keys and bare
  // values are quoted when YAML would not read them back as plain texts.
  void indent();
  void start_section(const std::string& key);
  void end_section();
  void write(const std::string& key, const std::string& text);
  void write(const std::string& key, const char* text);
  // Numbers, truth values and enumerations.
  template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
  void write(const std::string& key, T value)
  {
    line(bare(key) + ": " + text_form(value));
  }
  void write(const std::string& key, int first, int second);
  void write(const std::string& key, const std::vector<std::string>& list);
  void write_list_item(const std::string& text);
  // - { key1: "value1", key2: value2 }, the second value bare.
  template <typename T>
  void write_list_item(const std::string& key1, const std::string& value1, const std::string& key2,
                       const T& value2)
  {
    line("- { " + bare(key1) + ": " + quoted(value1) + ", " + bare(key2) + ": " + bare(value2)
         + " }");
  }
  // - { key1: "value1", key2: "value2", key3: "value3" }, all quoted.
  template <typename T, typename U>
  void write_list_item(const std::string& key1, const std::string& value1, const std::string& key2,
                       const T& value2, const std::string& key3, const U& value3)
  {
    line("- { " + bare(key1) + ": " + quoted(value1) + ", " + bare(key2) + ": "
         + quoted(text_form(value2)) + ", " + bare(key3) + ": " + quoted(text_form(value3)) + " }");
  }

  // A text between double quotes, escaped so that it reads back unchanged.
  static std::string quoted(const std::string& text);
  // The text as it stands when YAML reads it back unchanged as a plain
  // scalar, else quoted.
  static std::string bare(const std::string& text);
  static std::string bare(const char* text) { return bare(std::string(text)); }
  template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
  static std::string bare(T value)
  {
    return text_form(value);
  }
  template <typename T>
  static std::string bare(const std::vector<T>& list)
  {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i)
      text += (i == 0 ? "" : ", ") + bare(list[i]);
    return text + "]";
  }

  static std::string text_form(const std::string& text) { return text; }
  static std::string text_form(const char* text) { return text; }
  static std::string text_form(bool value) { return value ? "true" : "false"; }
  static std::string text_form(double value);
  template <typename T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
  static std::string text_form(T value)
  {
    if constexpr (std::is_enum_v<T>)
      return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    else
      return std::to_string(value);
  }

  // What makes a document unreadable, and where it lies in the document,
  // "data/objects/key.yaml:3, column 12"; no fault when it was read.
  struct Damage
  {
    std::string fault;
    Game_place place;
  };

private:
  friend class Key_record;
  // Builds the tree, strict for the game's data; the damage found.
  Damage read_tree(bool strict);
  // Builds the tree of the text (which ends with a zero past its bytes)
  // into the root.
  static Damage read_text(const std::string& file, const std::vector<unsigned char>& text, bool strict,
                          std::shared_ptr<Node>& root);

  // The indentation, the text and a line end, in one write.
  void line(const std::string& text);

  std::string m_file;
  Packaged_asset m_asset;
  std::shared_ptr<Node> m_root = std::make_shared<Node>();
  std::uint64_t m_indentation = 0;
};

} // namespace Tavlin::Third_party
