/*
 * Runs a script of one-line commands against a session and turns a failure into an exit status.
 * run() and runText() number the lines and hand them to runLine(), which goes through execute() to
 * dispatch(); there the table in commands() gives the argument limits and the member function to
 * call. An empty optional means go on, while a value ends the script with that status. Pointer,
 * key and pad commands only queue events, which count once a later command runs frames. The
 * objects and state commands answer with one line of JSON on out_, and errors go to err_ with
 * their line number.
 */
#include "platform/app/harness.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/ads/local_advert_service.h"
#include "platform/app/session.h"
#include "platform/base/printable.h"
#include "platform/core/json_file.h"
#include "platform/core/load_error.h"
#include "platform/core/type_registry.h"
#include "platform/core/variables.h"
#include "platform/ui/focus.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer_router.h"

namespace kr {
namespace {

using Json = nlohmann::ordered_json;

Json vec(glm::vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

// A word of at most 20 characters of the form -ddd.ddd: a float from 1e-19 up to 1e20 in size, or 0,
// which strtof and from_chars both round to the nearest float, and from_chars reads in a fraction
// of the instructions (a replayed run holds one a frame).
bool plainDecimalWord(const std::string& s) {
  if (s.empty() || s.size() > 20) return false;
  size_t i = s[0] == '-' ? 1 : 0, digits = 0, points = 0;
  for (size_t k = i; k < s.size(); ++k) {
    // A point needs something before it (after any minus) and something after it, and only one is
    // let through. So "-12.5" passes, while ".5", "5." and "1.2.3" do not and are left to strtof.
    if (s[k] >= '0' && s[k] <= '9')
      ++digits;
    else if (s[k] == '.' && k > i && k + 1 < s.size() && points++ == 0)
      continue;
    else
      return false;
  }
  return digits > 0;
}

// A finite number, all of the word; out-of-range values ("1e39") are refused, not clamped.
bool parseFloat(const std::string& s, float& out) {
#ifdef __cpp_lib_to_chars
  // The filter keeps out the forms on which the two readers could differ, such as "+2", "1e3" or
  // "inf"; those fall through to strtof below.
  if (plainDecimalWord(s)) {
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
  }
#endif
  char* end = nullptr;
  // strtof sets errno when it fails but does not clear it on success, so a stale ERANGE would
  // refuse a good number.
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  // An empty word also leaves `end` at a terminating zero, hence the separate test for it.
  // isfinite refuses "inf" and "nan", which strtof reads as numbers. `out` may be written even
  // when the word is refused, so it counts only after a true result.
  return end && *end == 0 && !s.empty() && errno != ERANGE && std::isfinite(out);
}

// A whole number within [min, max], all of the word.
bool parseLong(const std::string& s, long& out, long min = std::numeric_limits<long>::min(),
               long max = std::numeric_limits<long>::max()) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  // ERANGE is tested apart from the limits because strtol clamps: with the default limits, a
  // number too large for a long would otherwise pass as the largest one.
  return end && *end == 0 && !s.empty() && errno != ERANGE && out >= min && out <= max;
}

// White space as the C locale has it (the program never changes the locale), without a call into
// the C library for every character of a script.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Split at white space, into a list kept from line to line. A replayed run is two lines a frame: no
// string stream (and its locale) per line, and no list made and freed for each.
void splitWords(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && isSpace(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    // White space at the end of a line leaves `start` at the line's end, and the test keeps that
    // from adding an empty word: "  tap 3 " gives "tap" and "3".
    if (i > start) out.emplace_back(line, start, i - start);
  }
}

}  // namespace

// Skips n words by the same white-space rule as splitWords(), then trims the ends, so the spacing
// inside the text survives. For the line "pref-string name  a  b " and n = 2 the result is "a  b".
// A line with no more than n words gives an empty string.
std::string Harness::Call::restAfter(int n) const {
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && isSpace(line[i])) ++i;
    while (i < line.size() && !isSpace(line[i])) ++i;
  }
  while (i < line.size() && isSpace(line[i])) ++i;
  std::string rest(line.substr(i));
  while (!rest.empty() && isSpace(rest.back())) rest.pop_back();
  return rest;
}

// A row holds the command's name, its usage text, the least and greatest number of arguments (the
// command word not counted) and the function to run. Tap and drag share pointer(), which tells
// them apart by the argument count; place and push share placeOrPush(), which looks at the command
// word. kAny is for commands whose last argument is free text with spaces.
const std::vector<Harness::Command>& Harness::commands() {
  constexpr size_t kAny = std::numeric_limits<size_t>::max();
  static const std::vector<Command> table = {
      {"frames", "frames N", 1, 1, &Harness::frames},
      {"dt", "dt SECONDS", 1, 1, &Harness::dt},
      {"press", "press Class.Handler", 1, 1, &Harness::press},
      {"tap", "tap X Y", 2, 2, &Harness::pointer},
      {"drag", "drag X1 Y1 X2 Y2", 4, 4, &Harness::pointer},
      {"joystick", "joystick H", 1, 1, &Harness::joystick},
      {"key", "key NAME [down|up]", 1, 2, &Harness::key},
      {"pad", "pad BUTTON [down|up] | pad axis NAME V", 1, 3, &Harness::pad},
      {"invoke", "invoke Class.Handler [ARGUMENT]", 1, kAny, &Harness::invoke},
      {"until-scene", "until-scene NAME [SECONDS]", 1, 2, &Harness::untilScene},
      {"load", "load SCENE", 1, 1, &Harness::load},
      {"set", "set Class.field JSON", 2, kAny, &Harness::set},
      {"pref-int", "pref-int KEY N", 2, 2, &Harness::prefInt},
      {"pref-string", "pref-string KEY TEXT", 1, kAny, &Harness::prefString},
      {"place", "place NAME X Y Z", 4, 4, &Harness::placeOrPush},
      {"push", "push NAME VX VY VZ", 4, 4, &Harness::placeOrPush},
      {"objects", "objects [TAG]", 0, 1, &Harness::listObjects},
      {"ads", "ads ready BOOL | ads result RESULT", 2, 2, &Harness::ads},
      {"state", "state", 0, 0, &Harness::printState},
      {"screenshot", "screenshot FILE.png", 1, 1, &Harness::screenshot},
      {"draw", "draw N [auto]", 1, 2, &Harness::draw},
      {"window", "window N", 1, 1, &Harness::window},
      {"quit", "quit", 0, 0, &Harness::quit},
  };
  return table;
}

// Hands back the status it was given, so a command can report and end the script in one return.
// The line number is the one execute() stored before it dispatched.
std::optional<int> Harness::fail(int status, const std::string& what) {
  // Paths, names and values from the script are escaped: an error is always one line.
  err_ << "line " << line_ << ": " << printable(what) << "\n";
  err_.flush();
  return status;
}

// False means a scene failed to load, and only that. A quit request stops the frames early but
// still gives true, and runLine() acts on it after the command. The load failure is tested first,
// so it wins when one frame brings both.
bool Harness::runFrames(long count) {
  Engine& engine = session_.engine();
  for (long i = 0; i < count; ++i) {
    session_.runFrame();
    if (engine.loadFailure()) return false;
    if (engine.quitRequested()) return true;
  }
  return true;
}

void Harness::reportQuit() {
  // The run ends here: what the last frame logged ("You quit the game") would never reach a
  // `state`, so it is printed now.
  std::vector<std::string> log = session_.log().takeRecent();
  // The indent of -1 keeps the JSON on one line, and the replace handler puts replacement
  // characters where bytes are not UTF-8; dump's default is to throw there.
  if (!log.empty()) out_ << Json{{"log", log}}.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  out_.flush();
}

// Pass false only after runFrames() returned false: the failure text is dereferenced without a
// test, and it is that result which shows there is one.
std::optional<int> Harness::afterFrames(bool ok) {
  if (ok) return std::nullopt;
  return fail(kBadCommand, *session_.engine().loadFailure());
}

std::optional<int> Harness::execute(const std::string& raw, int lineNumber) {
  line_ = lineNumber;
  // A NUL would end the word at it for every C call that reads it ("1\0x" read as 1): refused.
  if (raw.find('\0') != std::string::npos) return fail(kBadCommand, "the line holds a NUL byte");
  // The word list is lent to the call and taken back after the dispatch, so the room it has grown
  // to serves the next line as well.
  Call call{std::move(keptWords_), raw};
  splitWords(raw, call.words);
  std::optional<int> status = dispatch(call);
  keptWords_ = std::move(call.words);
  return status;
}

std::optional<int> Harness::dispatch(const Call& call) {
  // Blank lines and comments do nothing. Looking at the first character needs no length test, as
  // splitWords() adds no empty words.
  if (call.words.empty() || call.words[0][0] == '#') return std::nullopt;
  for (const Command& command : commands()) {
    if (call.words[0] != command.name) continue;
    if (call.arguments() < command.minArguments || call.arguments() > command.maxArguments)
      return fail(kBadCommand, std::string("usage: ") + command.usage);
    return (this->*command.run)(call);
  }
  return fail(kBadCommand, "unknown command \"" + call.words[0] + "\"");
}

std::optional<int> Harness::frames(const Call& c) {
  long n = 0;
  // Zero is accepted and runs no frame; a negative count is refused by the lower limit.
  if (!parseLong(c[1], n, 0, kMaxFrames))
    return fail(kBadCommand,
                "frames takes a count from 0 to " + std::to_string(kMaxFrames) + ", not \"" + c[1] + "\"");
  return afterFrames(runFrames(n));
}

std::optional<int> Harness::dt(const Call& c) {
  float s = 0;
  if (!parseFloat(c[1], s) || s < 0 || s > 10)
    return fail(kBadCommand, "dt takes seconds from 0 to 10, not \"" + c[1] + "\"");
  session_.frameDelta = s;
  return std::nullopt;
}

std::optional<int> Harness::press(const Call& c) {
  Engine& engine = session_.engine();
  // As with a finger: while an advert covers the scene, the press lands on the advert.
  bool covered = engine.overlay() && engine.overlay()->covering();
  if (!engine.scene() || !PointerRouter::press(*engine.scene(), c[1], covered))
    return fail(kNoSuchHandler,
                "no button in scene \"" + engine.activeSceneName() + "\" is bound to " + c[1]);
  return std::nullopt;
}

std::optional<int> Harness::pointer(const Call& c) {
  size_t n = c.arguments();
  float v[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < n; ++i)
    if (!parseFloat(c[i + 1], v[i]) || std::fabs(v[i]) > 1e6f)
      return fail(kBadCommand, c[0] + " takes canvas coordinates, not \"" + c[i + 1] + "\"");
  // A tap lifts where it went down, a drag at its second pair: "drag 10 20 30 40" queues a press
  // at 10, 20, then a move and a release at 30, 40. All the numbers are checked before the first
  // event is queued, so a refused line leaves no press without its release.
  float ex = n == 2 ? v[0] : v[2], ey = n == 2 ? v[1] : v[3];
  // Raw input goes through the frame, where a showing advert takes it before the scene.
  session_.queuePointer({PointerEvent::Type::Down, 0, v[0], v[1]});
  if (n == 4) session_.queuePointer({PointerEvent::Type::Move, 0, ex, ey});
  session_.queuePointer({PointerEvent::Type::Up, 0, ex, ey});
  return std::nullopt;
}

std::optional<int> Harness::joystick(const Call& c) {
  float h = 0;
  if (!parseFloat(c[1], h) || h < -1 || h > 1)
    return fail(kBadCommand, "joystick takes an axis from -1 to 1, not \"" + c[1] + "\"");
  session_.engine().input().heldAxis = h;
  return std::nullopt;
}

// Both take no second word as a press and release; the events count from the next frame.
std::optional<int> Harness::key(const Call& c) {
  std::string how = c.arguments() == 2 ? c[2] : "";
  if (!how.empty() && how != "down" && how != "up")
    return fail(kBadCommand, "key takes NAME [down|up], not \"" + how + "\"");
  for (bool down : {true, false}) {
    // The loop goes through the press first and then the release, and a given word drops the other
    // half: "key Space" pushes two events, "key Space up" only the release.
    if ((how == "up" && down) || (how == "down" && !down)) continue;
    std::optional<SDL_Event> e = keyEvent(c[1], down);
    if (!e)
      return fail(kBadCommand, "no key is named \"" + c[1] +
                                   "\" (SDL's names: Escape, Return, Space, Tab, Backspace, Up, F11, P, "
                                   "with modifiers as Alt+Return)");
    session_.pushEvent(*e);
  }
  return std::nullopt;
}

std::optional<int> Harness::pad(const Call& c) {
  if (c[1] == "axis") {
    float v = 0;
    if (c.arguments() != 3 || !parseFloat(c[3], v) || v < -1 || v > 1)
      return fail(kBadCommand, "pad axis takes an axis name and a value from -1 to 1");
    std::optional<SDL_Event> e = padAxisEvent(c[2], v);
    if (!e)
      return fail(kBadCommand, "no pad axis is named \"" + c[2] +
                                   "\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
    session_.pushEvent(*e);
    return std::nullopt;
  }
  // The table lets three arguments through for the axis form, so the button form has to refuse the
  // third itself.
  if (c.arguments() > 2) return fail(kBadCommand, "pad takes BUTTON [down|up] or axis NAME V");
  std::string how = c.arguments() == 2 ? c[2] : "";
  if (!how.empty() && how != "down" && how != "up")
    return fail(kBadCommand, "pad takes BUTTON [down|up], not \"" + how + "\"");
  for (bool down : {true, false}) {
    if ((how == "up" && down) || (how == "down" && !down)) continue;
    std::optional<SDL_Event> e = padButtonEvent(c[1], down);
    if (!e)
      return fail(kBadCommand, "no pad button is named \"" + c[1] +
                                   "\" (a, b, x, y, back, start, dpup, dpdown, dpleft, dpright, ...)");
    session_.pushEvent(*e);
  }
  return std::nullopt;
}

std::optional<int> Harness::invoke(const Call& c) {
  Engine& engine = session_.engine();
  // The word is split at its first dot into a type name and a handler name. A missing dot, an
  // unknown type, an unknown handler and a scene without a live receiver leave `receiver` null, so
  // they end in the same error.
  auto dot = c[1].find('.');
  const BehaviourType* type = dot == std::string::npos ? nullptr : engine.types().find(c[1].substr(0, dot));
  const HandlerInfo* handler = type ? type->handler(c[1].substr(dot + 1)) : nullptr;
  Behaviour* receiver = nullptr;
  if (handler && engine.scene())
    for (auto& o : engine.scene()->objects()) {
      for (auto& b : o->behaviours)
        if (b->typeName() == type->name && !o->markedForDestroy()) receiver = b.get();
      // The first object in the scene's order with a behaviour of the type gets the call. The
      // inner loop runs to its end, so of several such behaviours on that object the last one is
      // taken.
      if (receiver) break;
    }
  if (!receiver)
    return fail(kNoSuchHandler,
                "no behaviour in scene \"" + engine.activeSceneName() + "\" has the handler " + c[1]);
  Json argument;
  std::string rest = c.restAfter(2);
  if (!rest.empty()) {
    // JSON when it reads as JSON, else the words as one string.
    try {
      argument = parseJsonText(rest, "the argument of invoke");
    } catch (const LoadError& e) {
      // Text that fails the nesting check is refused outright; other text that is not JSON, such
      // as hello world, becomes a string. With no argument in the line the value stays null.
      if (!nestingWithin(rest)) return fail(kBadCommand, e.what());
      argument = rest;
    }
  }
  // The kind of argument is checked; a scene outside the build list reaches the handler, which
  // refuses it itself (as for a scene named by a variable).
  if (std::string problem = argumentProblem(*handler, argument, nullptr); !problem.empty())
    return fail(kBadCommand, c[1] + " takes " + problem + ", not " +
                                 argument.dump(-1, ' ', false, Json::error_handler_t::replace));
  handler->call(*receiver, argument);
  return std::nullopt;
}

std::optional<int> Harness::untilScene(const Call& c) {
  Engine& engine = session_.engine();
  float limit = 60;
  float longest = kMaxFrames / 60.0f;
  if (c.arguments() == 2 && (!parseFloat(c[2], limit) || limit < 0 || limit > longest))
    return fail(kBadCommand, "until-scene takes seconds from 0 to " +
                                 std::to_string(static_cast<long>(longest)) + ", not \"" + c[2] + "\"");
  double waited = 0;
  long frames = 0;
  // A scene that is already active ends the wait before any frame is run.
  while (engine.activeSceneName() != c[1]) {
    // Two limits end the wait: the simulated seconds and the number of frames. The second is
    // needed because a small dt makes the seconds creep; at 0.001 a wait of 60 s takes about 60000
    // frames.
    if (waited >= limit || frames >= kMaxFrames)
      return fail(kTimedOut, "scene \"" + c[1] + "\" was not loaded within " + c.words.back() +
                                 " s (still in \"" + engine.activeSceneName() + "\")");
    if (!runFrames(1)) return afterFrames(false);
    // A quit is no failure of the wait: the command ends normally, and runLine() reports the quit.
    if (engine.quitRequested()) break;
    // With dt 0 the sum would never grow, so such a frame counts as a sixtieth of a second.
    waited += session_.frameDelta > 0 ? session_.frameDelta : 1.0 / 60.0;
    ++frames;
  }
  return std::nullopt;
}

std::optional<int> Harness::load(const Call& c) {
  Engine& engine = session_.engine();
  long index = 0;
  // The first character decides: a digit or a minus makes the word a build index, anything else a
  // scene name. The minus is included so that "-1" is refused by the lower limit and is not looked
  // up as a name.
  bool numeric = !c[1].empty() && (std::isdigit(static_cast<unsigned char>(c[1][0])) || c[1][0] == '-');
  bool ok = false;
  if (numeric)
    ok = parseLong(c[1], index, 0, std::numeric_limits<int>::max()) &&
         engine.requestLoad(static_cast<int>(index));
  else
    ok = engine.requestLoad(c[1]);
  if (!ok) return fail(kBadCommand, "\"" + c[1] + "\" is not a scene of the build list");
  return std::nullopt;
}

std::optional<int> Harness::set(const Call& c) {
  Json value;
  try {
    // The value is the rest of the line, so JSON with spaces needs no quoting of its own. Unlike
    // invoke, there is no fallback to a plain string: text has to stand in JSON quotes.
    value = parseJsonText(c.restAfter(2), "the value of set");
  } catch (const LoadError& e) {
    return fail(kBadCommand, "set takes a JSON value: " + std::string(e.what()));
  }
  std::string error;
  if (!session_.engine().variables().set(c[1], value, error)) return fail(kBadCommand, error);
  return std::nullopt;
}

std::optional<int> Harness::prefInt(const Call& c) {
  long v = 0;
  // These limits are what makes the cast to int32_t below exact, also where long has 64 bits.
  if (!parseLong(c[2], v, INT32_MIN, INT32_MAX))
    return fail(kBadCommand, "pref-int takes a 32-bit integer, not \"" + c[2] + "\"");
  session_.prefs().setInt(c[1], static_cast<int32_t>(v));
  session_.prefs().commit();
  return std::nullopt;
}

std::optional<int> Harness::prefString(const Call& c) {
  // The key alone is enough and stores an empty string. Spaces inside the text are kept, those
  // around it are not.
  session_.prefs().setString(c[1], c.restAfter(2));
  session_.prefs().commit();
  return std::nullopt;
}

std::optional<int> Harness::placeOrPush(const Call& c) {
  Engine& engine = session_.engine();
  bool place = c[0] == "place";
  Object* o = engine.scene() ? engine.scene()->find(c[1]) : nullptr;
  if (!o)
    return fail(kBadCommand,
                "no object named \"" + c[1] + "\" in scene \"" + engine.activeSceneName() + "\"");
  // All three numbers are read before anything is changed, so a bad third one does not leave the
  // object half moved.
  glm::vec3 v;
  for (int i = 0; i < 3; ++i)
    if (!parseFloat(c[static_cast<size_t>(i) + 2], v[i]) || std::fabs(v[i]) > 1e6f)
      return fail(kBadCommand, c[0] + " takes three numbers within a million, not \"" +
                                   c[static_cast<size_t>(i) + 2] + "\"");
  if (place) {
    o->setPosition(v);
  } else {
    if (!o->body) return fail(kBadCommand, "\"" + c[1] + "\" has no physics body to push");
    o->body->setVelocity(v);
  }
  return std::nullopt;
}

std::optional<int> Harness::listObjects(const Call& c) {
  // Each printed line reaches a driver that waits for it at once; the commands that print nothing
  // (two a frame in a replayed run) flush nothing.
  out_ << objects(c.arguments() == 1 ? c[1] : "").dump(-1, ' ', false, Json::error_handler_t::replace)
       << "\n";
  out_.flush();
  return std::nullopt;
}

std::optional<int> Harness::ads(const Call& c) {
  if (c[1] == "ready") {
    if (c[2] != "true" && c[2] != "false")
      return fail(kBadCommand, "ads ready takes true or false, not \"" + c[2] + "\"");
    session_.adverts().forceReady(c[2] == "true");
  } else if (c[1] == "result") {
    auto r = parseAdvertResult(c[2]);
    if (!r) return fail(kBadCommand, "ads result takes Finished, Skipped or Failed, not \"" + c[2] + "\"");
    session_.adverts().scriptNextResult(*r);
  } else {
    return fail(kBadCommand, "usage: ads ready BOOL | ads result RESULT");
  }
  return std::nullopt;
}

std::optional<int> Harness::printState(const Call&) {
  // Text from the save or a scene that is not UTF-8 is shown with replacement characters.
  out_ << state().dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  out_.flush();
  return std::nullopt;
}

std::optional<int> Harness::screenshot(const Call& c) {
  std::string error;
  if (!session_.screenshot(c[1], error)) return fail(kBadCommand, error);
  return std::nullopt;
}

// The status ends the script in runLine() before its test for a quit request, so this command
// prints no closing log line.
std::optional<int> Harness::quit(const Call&) {
  return kDone;
}

std::optional<int> Harness::runLine(const std::string& line, int number) {
  if (auto status = execute(line, number)) return status;
  // Reached when the command itself gave no status: here the game has asked to quit, and the
  // script ends with success, its remaining lines unread.
  if (session_.engine().quitRequested()) {
    reportQuit();
    return kDone;
  }
  return std::nullopt;
}

// Stops at the first status or at the end of the input, which counts as done. Blank lines and
// comments are numbered too, so an error names the line as an editor shows it.
int Harness::run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line))
    if (auto status = runLine(line, ++number)) return *status;
  return kDone;
}

int Harness::runText(std::string_view script) {
  // The lines getline would give: split at '\n', the last one kept when it has no '\n' of its own.
  std::string line;
  int number = 0;
  for (size_t at = 0; at < script.size();) {
    size_t end = script.find('\n', at);
    if (end == std::string_view::npos) end = script.size();
    line.assign(script, at, end - at);
    if (auto status = runLine(line, ++number)) return *status;
    // Steps over the '\n'. For "a\nb" the starts are 0 and 2, and then 4, past the size of 3,
    // which ends the loop; "a\n" gives one line and no empty second one.
    at = end + 1;
  }
  return kDone;
}

Json Harness::objects(const std::string& tag) {
  Json list = Json::array();
  Scene* scene = session_.engine().scene();
  if (!scene) return list;
  for (auto& o : scene->objects()) {
    // An object marked for destruction is left out even though the scene still holds it; an empty
    // tag lets the others through.
    if (o->markedForDestroy() || (!tag.empty() && o->tag() != tag)) continue;
    Json j;
    j["name"] = o->name();
    j["tag"] = o->tag();
    // Where there is a physics body its position is the one shown, as it is for the player in
    // state().
    j["position"] = vec(o->body ? o->body->position() : o->transform.position);
    j["active"] = o->activeInHierarchy();
    // Where a UI element is laid out on this screen, in the canvas units `tap` and `drag` take.
    if (o->ui) {
      UiRect r = laidOut(*o->ui, session_.engine().screen());
      j["rect"] = Json::array({r.x, r.y, r.w, r.h});
    }
    list.push_back(j);
  }
  return list;
}

Json Harness::state() {
  Engine& engine = session_.engine();
  Json s;
  s["frame"] = engine.frameCount();
  s["scene"] = {{"name", engine.activeSceneName()}, {"index", engine.activeSceneBuildIndex()}};
  s["timeScale"] = engine.time().timeScale();
  s["vars"] = engine.variables().all();
  Json prefs = Json::object();
  for (auto& [k, v] : session_.prefs().all()) {
    // A preference is taken to be a 32-bit integer or a string; with a third kind in the variant,
    // std::get would throw in the second branch.
    if (std::holds_alternative<int32_t>(v))
      prefs[k] = std::get<int32_t>(v);
    else
      prefs[k] = std::get<std::string>(v);
  }
  s["prefs"] = prefs;
  Json labels = Json::object(), widgets = Json::object();
  // Set to null first, as is "focus", so the key is present even with no scene, no player or
  // nothing focused. The JSON keeps its keys in the order of insertion, so this also fixes their
  // place in the line.
  s["player"] = nullptr;
  s["fullscreen"] = session_.fullscreen();
  s["focus"] = nullptr;
  if (Scene* scene = engine.scene())
    if (Button* focused = FocusRouter::current(*scene, engine.screen()))
      for (auto& o : scene->objects())
        if (o->ui.get() == focused) s["focus"] = {{"object", o->name()}, {"handler", focused->handlerName}};
  if (Scene* scene = engine.scene()) {
    // A field may refer to nothing or to an object that is gone. Its pointer is therefore only
    // looked up among these addresses, and followed once it is found there.
    std::set<const Object*> live;
    for (auto& o : scene->objects())
      if (!o->markedForDestroy()) live.insert(o.get());
    if (Object* p = scene->find("Player"); p && p->body)
      s["player"] = {{"position", vec(p->body->position())}, {"velocity", vec(p->body->velocity())}};
    for (auto& o : scene->objects()) {
      for (auto& b : o->behaviours) {
        // The behaviour's type name has to be in the registry, as the entry is used at once.
        const BehaviourType* type = engine.types().find(b->typeName());
        for (auto& f : type->fields) {
          if (!f.widget || !f.referenced) continue;
          std::vector<const Object*> refs = f.referenced(*b);
          for (size_t i = 0; i < refs.size(); ++i) {
            const Object* r = refs[i];
            // Skipped entries keep their numbers: a list whose second entry is null gives the keys
            // [0] and [2].
            if (!r || !live.count(r)) continue;
            // The key is the type and field, as in "Type.field", with "[2]" added for the third
            // entry of a list. It does not name the object, so when two behaviours of one type are
            // in the scene the later one's entry replaces the earlier one's.
            std::string key = type->name + "." + f.name;
            if (f.isList) {
              key += '[';
              key += std::to_string(i);
              key += ']';
            }
            // A widget gets an entry with its active flag whatever its kind; a label's text goes
            // to the separate "labels" object under the same key, and only buttons add
            // "interactable".
            Json wj = {{"active", r->activeInHierarchy()}};
            if (auto* label = r->uiAs<Label>()) labels[key] = label->text;
            if (auto* button = r->uiAs<Button>()) wj["interactable"] = button->interactable;
            widgets[key] = wj;
          }
        }
      }
    }
  }
  s["labels"] = labels;
  s["widgets"] = widgets;
  s["sounds"] = engine.takeSounds();
  s["log"] = session_.log().takeRecent();
  // Taking empties the list, so an advert is reported by one state only, the first after it was
  // shown.
  s["adverts"] = session_.adverts().takeShown();
  // Both arms are made Json so that the conditional has one type; no music is shown as null.
  s["music"] = engine.music() ? Json(*engine.music()) : Json(nullptr);
  return s;
}

}  // namespace kr
