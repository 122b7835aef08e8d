/*
 * Turns a search typed by the player into a LogQuery and runs it over the lines of analysed game
 * logs. tokenize_log_query splits the text at white space outside double quotes. compile_log_query
 * lower-cases each token and lets apply_token turn it into a filter, a hidden word or a group of
 * alternatives; a topic word also brings in the game's phrases for it. run_log_query then walks
 * the visits in scope newest first, and each visit's lines from its last line up, testing each
 * line against one LineFilter. Every match is counted, but only the first max_log_matches found
 * are kept, with their colour codes stripped.
 */
#include "logs/log_query.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "util/unicode.h"

namespace velka {
namespace {

// How many lines a search looks at between two looks at its cancel token.
constexpr std::uint64_t cancel_check_lines = 4096;

// The whole character at `pos`; one byte when the bytes there are not well-formed UTF-8.
std::string_view character_at(std::string_view text, std::size_t pos) {
  const std::size_t length = utf8_sequence_length(static_cast<unsigned char>(text[pos]));
  // A length of 0 becomes 1, so callers that advance by the returned size always move on. substr
  // clips a sequence cut off by the end of the text, and a clipped or ill-formed one fails the
  // check and falls back to one byte.
  const auto character = text.substr(pos, std::max<std::size_t>(length, 1));
  return is_valid_utf8(character) ? character : text.substr(pos, 1);
}

// Tokens therefore split at every character the Unicode trimming helper treats as white space, not
// only at ASCII blanks.
bool is_white_space_character(std::string_view character) {
  return trim_unicode_whitespace(character).empty();
}

// Only A to Z change; the bytes of non-ASCII characters stay as they are, so the lower-cased text
// keeps the length and the UTF-8 of the original.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// False for an empty list, which is why an empty exclusion list hides no line.
bool contains_any(std::string_view text, const std::vector<std::string>& parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](const std::string& part) { return contains(text, part); });
}

template <typename Choices>
bool is_one_of(std::string_view word, const Choices& choices) {
  return std::find(std::begin(choices), std::end(choices), word) != std::end(choices);
}

// Lets callers pass a braced list of texts, which the template alone cannot deduce.
bool is_one_of(std::string_view word, std::initializer_list<std::string_view> choices) {
  return is_one_of<std::initializer_list<std::string_view>>(word, choices);
}

// Every bar starts a new piece: "a||b" gives "a", "", "b", and "" gives one empty piece.
std::vector<std::string_view> split_at_bars(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t bar = text.find('|'); bar != std::string_view::npos;
       bar = text.find('|', start)) {
    pieces.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

struct Topic {
  std::vector<std::string_view> words;
  std::vector<std::string_view> phrases;
};

// Everyday words for what players look for in a log, and the texts the game writes for them.
const std::vector<Topic>& topics() {
  // Built on first use and kept. word_group stops at the first topic that lists a word.
  static const std::vector<Topic> table{
      {{"lag", "lagging", "laggy"},
       {"can't keep up", "running behind", "tick took", "timed out", "took too long"}},
      {{"kick", "kicked"}, {"disconnect", "kicked", "lost connection"}},
      {{"dc", "disconnect", "disconnected"},
       {"disconnect", "lost connection", "connection reset", "timed out"}},
      {{"crash", "crashed"}, {"exception", "crash", "fatal", "out of memory", "error"}},
      {{"join", "joined", "connect"}, {"connecting to", "joined the game", "logging in"}},
      {{"leave", "left"}, {"left the game", "disconnect"}},
      {{"death", "died", "dead"},
       {"was slain", "fell", "burned", "drowned", "blew up", "was shot", "hit the ground", "died"}},
      {{"ban", "banned"}, {"banned", "ban"}},
      {{"mute", "muted"}, {"muted", "mute"}},
      {{"money", "balance", "bal"}, {"balance", "$", "coins", "money"}},
      {{"warp", "tp", "teleport"}, {"teleport", "warp", "tp"}},
      {{"fps"}, {"fps", "frame"}},
      {{"ping"}, {"ping", "latency", "ms"}},
      {{"mod", "mods"}, {"mod", "fabric", "mixin"}},
      {{"chunk", "chunks"}, {"chunk"}},
      {{"login"}, {"logging in", "login", "authentic"}},
  };
  return table;
}

// The word itself, then the phrases of its topic when it is a topic word.
std::vector<std::string> word_group(const std::string& word) {
  // Example: "kick" gives "kick", "disconnect", "kicked", "lost connection"; "kicked" gives
  // "kicked", "disconnect", "lost connection", because a phrase equal to the word is not added
  // twice.
  std::vector<std::string> group{word};
  for (const auto& topic : topics()) {
    if (!is_one_of(word, topic.words)) continue;
    for (const auto phrase : topic.phrases) {
      if (phrase != word) group.emplace_back(phrase);
    }
    break;
  }
  return group;
}

// Unknown names are ignored, so "level:foo" adds no level and leaves the query unfiltered by
// level; "level:foo|info" still adds Info.
void add_levels(LogQuery& query, std::string_view names) {
  for (const auto name : split_at_bars(names)) {
    if (name == "info") {
      query.levels.push_back(LineClass::Info);
    } else if (is_one_of(name, {"warn", "warning"})) {
      query.levels.push_back(LineClass::Warn);
    } else if (is_one_of(name, {"err", "error", "fatal"})) {
      query.levels.push_back(LineClass::Error);
    } else if (name == "chat") {
      query.levels.push_back(LineClass::Chat);
    }
  }
}

// The text after `prefix` when `token` starts with it.
std::optional<std::string> after_prefix(std::string_view token, std::string_view prefix) {
  if (!token.starts_with(prefix)) return std::nullopt;
  return std::string(token.substr(prefix.size()));
}

// Tokens arrive lower-cased and are tried in this order, so "chat" and "error" never become search
// words, and a prefix wins over the minus and bar rules: "from:a|b" sets the author to "a|b".
void apply_token(LogQuery& query, const std::string& token) {
  if (is_one_of(token, {"chat", "chat:", "is:chat"})) {
    query.chat_only = true;
  } else if (is_one_of(token, {"error", "errors", "is:error"})) {
    // Error and Warn lines pass the level test, and the added group also requires "error",
    // "exception" or "fatal" in the line, so a warning passes only when it names one.
    query.levels.push_back(LineClass::Error);
    query.groups.push_back({"error", "exception", "fatal"});
    query.levels.push_back(LineClass::Warn);
  } else if (auto levels = after_prefix(token, "level:")) {
    add_levels(query, *levels);
  } else if (auto from = after_prefix(token, "from:")) {
    // A later "from:" replaces an earlier one, as "after:" and "before:" do, while levels and
    // groups accumulate.
    query.from = std::move(from);
  } else if (auto after = after_prefix(token, "after:")) {
    query.after = std::move(after);
  } else if (auto before = after_prefix(token, "before:")) {
    query.before = std::move(before);
  } else if (token == "-") {
    // A lone minus hides nothing.
  } else if (token.starts_with('-')) {
    // Comes after the lone-minus case, whose empty rest would be found in every line. "-spam"
    // hides every line holding "spam".
    query.excluded.push_back(token.substr(1));
  } else if (contains(token, "|")) {
    // Bars make alternatives typed by hand: "lag|fps" keeps lines holding either. Empty pieces are
    // dropped and no topic phrases are added.
    std::vector<std::string> group;
    for (const auto piece : split_at_bars(token)) {
      if (!piece.empty()) group.emplace_back(piece);
    }
    query.groups.push_back(std::move(group));
  } else {
    query.groups.push_back(word_group(token));
  }
}

// An empty level list allows every line. With Error listed, a line of any class also passes when
// its lower-cased text holds "exception" or "error", so a line naming an exception without an
// "/ERROR]" tag still passes.
bool level_allows(const LogQuery& query, LineClass line_class, std::string_view lower) {
  if (query.levels.empty()) return true;
  const auto listed = [&](LineClass wanted) {
    return std::find(query.levels.begin(), query.levels.end(), wanted) != query.levels.end();
  };
  return listed(line_class) ||
         (listed(LineClass::Error) && (contains(lower, "exception") || contains(lower, "error")));
}

// The clock time inside the "[hh:mm:ss]" that starts a game log line, when it has one.
std::optional<std::string_view> time_head(std::string_view line) {
  if (line.size() < 10 || line[0] != '[' || line[9] != ']') return std::nullopt;
  return line.substr(1, 8);
}

// Times compare as text: with "after:12:00", "[12:00:01]" passes and "[11:59:59]" does not. Equal
// times pass both bounds, and a line without a time head always passes.
bool time_allows(const LogQuery& query, std::string_view line) {
  const auto time = time_head(line);
  if (!time) return true;
  if (query.after && *time < std::string_view(*query.after)) return false;
  if (query.before && *time > std::string_view(*query.before)) return false;
  return true;
}

// The texts that name `from` as a message's author, in the ways chat mods and servers write
// it; none when the query has no author filter.
std::vector<std::string> author_patterns(const LogQuery& query) {
  // Example: "from:steve" gives "<steve>", "steve:" and "steve »"; the name is lower-case like
  // every token and is matched against the lower-cased line.
  if (!query.from) return {};
  const std::string& name = *query.from;
  return {"<" + name + ">", name + ":", name + " \u00BB"};
}

// A query ready to test lines with.
struct LineFilter {
  // Holds a reference, so the query must outlive the filter. `authors` is declared after `query`
  // because its initializer reads it, and it is built once rather than for each line.
  const LogQuery& query;
  std::vector<std::string> authors = author_patterns(query);

  // A line passes only when every test does; the time is read from the original line, the authors,
  // exclusions and groups from the lower-cased one, and each group needs one of its alternatives.
  bool matches(std::string_view line, std::string_view lower, LineClass line_class) const {
    if (query.chat_only && line_class != LineClass::Chat) return false;
    if (!level_allows(query, line_class, lower)) return false;
    if (!time_allows(query, line)) return false;
    if (query.from && !contains_any(lower, authors)) return false;
    if (contains_any(lower, query.excluded)) return false;
    return std::all_of(query.groups.begin(), query.groups.end(),
                       [&](const auto& group) { return contains_any(lower, group); });
  }
};

// The visits a search covers, in `GameLogs` order.
std::vector<const ServerVisit*> visits_in_scope(const GameLogs& logs, const LogScope& scope) {
  std::vector<const ServerVisit*> visits;
  // A session index picks one visit by its place in logs.visits and overrides the server filter;
  // an index past the end gives no visits, so nothing is found.
  if (scope.session) {
    if (*scope.session < logs.visits.size()) visits.push_back(&logs.visits[*scope.session]);
    return visits;
  }
  for (const auto& visit : logs.visits) {
    // The server name is compared exactly, so it must be the lower-case host that visits store.
    if (!scope.server || visit.server == *scope.server) visits.push_back(&visit);
  }
  return visits;
}

}  // namespace

std::vector<std::string> tokenize_log_query(std::string_view query) {
  std::vector<std::string> tokens;
  std::string token;
  const auto end_token = [&] {
    if (!token.empty()) tokens.push_back(std::move(token));
    token.clear();
  };
  // An opening quote does not end the token before it, so ab"c d" gives the single token "abc d".
  // A closing quote ends the token, an unclosed quote runs to the end, and "" adds nothing.
  bool quoted = false;
  for (std::size_t pos = 0; pos < query.size();) {
    const auto character = character_at(query, pos);
    pos += character.size();
    if (character == "\"") {
      if (quoted) end_token();
      quoted = !quoted;
    } else if (!quoted && is_white_space_character(character)) {
      end_token();
    } else {
      token.append(character);
    }
  }
  end_token();
  return tokens;
}

LogQuery compile_log_query(std::string_view query) {
  LogQuery compiled;
  // Lower-casing first makes prefixes, reserved words and search words all blind to case.
  for (const auto& token : tokenize_log_query(query)) apply_token(compiled, ascii_lower(token));
  return compiled;
}

LineClass classify_line(std::string_view line) {
  // The order decides a line with several tags: a chat line stays Chat even when it holds
  // "/ERROR]", and ERROR or FATAL wins over WARN and INFO.
  if (is_chat_line(line)) return LineClass::Chat;
  if (contains(line, "/ERROR]") || contains(line, "/FATAL]")) return LineClass::Error;
  if (contains(line, "/WARN]")) return LineClass::Warn;
  if (contains(line, "/INFO]")) return LineClass::Info;
  return LineClass::Other;
}

std::string strip_colour_codes(std::string_view line) {
  static constexpr std::string_view section_sign = "\u00A7";
  std::string cleaned;
  cleaned.reserve(line.size());
  for (std::size_t pos = 0; pos < line.size();) {
    const auto character = character_at(line, pos);
    pos += character.size();
    // A section sign and the one character after it are dropped, so "§aHello" becomes "Hello"; a
    // sign at the very end is dropped alone.
    if (character == section_sign) {
      if (pos < line.size()) pos += character_at(line, pos).size();
    } else {
      cleaned.append(character);
    }
  }
  return cleaned;
}

LogSearchResult run_log_query(const GameLogs& logs, const LogQuery& query, const LogScope& scope,
                              const CancelToken& cancel) {
  LogSearchResult result;
  const LineFilter filter{query};
  const auto visits = visits_in_scope(logs, scope);
  // Visits run last to first and lines bottom up, so the newest lines of the newest file come
  // first.
  for (auto visit = visits.rbegin(); visit != visits.rend(); ++visit) {
    // A visit whose file index is out of range is skipped, and end_line is clipped to the file's
    // line count, so an index never reads past a file.
    if ((*visit)->file >= logs.files.size()) continue;
    const LogFile& file = logs.files[(*visit)->file];
    const std::uint64_t end = std::min<std::uint64_t>((*visit)->end_line, file.lines.size());
    // index runs from end down to first_line + 1 and names the line at index - 1, so the stored
    // index is the line's 1-based number.
    for (std::uint64_t index = end; index > (*visit)->first_line; --index) {
      // The token is checked only when index is a multiple of 4096; a cancelled search returns
      // what it has found so far.
      if (index % cancel_check_lines == 0 && cancel.cancelled()) return result;
      const std::string_view line = file.lines[index - 1];
      if (!filter.matches(line, ascii_lower(line), classify_line(line))) continue;
      ++result.total;
      // Past max_log_matches, lines are still counted in total but not stored, so total can exceed
      // the number kept.
      if (result.matches.size() >= max_log_matches) continue;
      std::string text = strip_colour_codes(line);
      // The kept line is classified again after stripping, so its class can differ from the one it
      // was filtered on.
      const LineClass line_class = classify_line(text);
      result.matches.push_back({file.name, std::move(text), index, line_class});
    }
  }
  return result;
}

}  // namespace velka
