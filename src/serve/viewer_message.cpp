// Reading a served page's text messages, strictly: anything not exactly one
// of the known forms, in range, is refused.
#include "serve/viewer_message.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Splits at each single space and keeps empty words, so stray spaces change the word count or
// leave a word that no form accepts. Empty text gives one empty word, so the result has at least
// one.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    size_t begin = 0;
    // After a trailing space begin equals the size, which adds a last empty word: "ack " becomes
    // "ack" and "", and is refused for having two words.
    while (begin <= text.size()) {
        const size_t end = text.find(' ', begin);
        words.push_back(text.substr(begin, end == std::string::npos ? end : end - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return words;
}

// A decimal number as JavaScript writes one: an optional minus, digits, an
// optional fraction. No exponent, no spaces, no sign of plus.
bool parse_decimal(const std::string& word, double& value) {
    // The length limit also bounds the value: 24 digits stay far inside what a double holds.
    if (word.empty() || word.size() > 24)
        return false;
    size_t i = word[0] == '-' ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (; i < word.size(); ++i) {
        // A point is taken once and only after a digit. In ".5" or "1.2.3" the offending point
        // falls through to the digit test below and is refused.
        if (word[i] == '.' && !point && digits > 0) {
            point = true;
            continue;
        }
        if (word[i] < '0' || word[i] > '9')
            return false;
        ++digits;
    }
    // Catches what the loop lets through: "-" with no digits, and "5." with nothing after its
    // point.
    if (digits == 0 || word.back() == '.')
        return false;
    value = std::strtod(word.c_str(), nullptr);
    return std::isfinite(value);
}

// Refuses any point, so "2.0" is not whole. A huge number is clamped rather than refused:
// "5000000000" gives 1000000000, which the caller's range check then reports as out of range, not
// malformed.
bool parse_whole(const std::string& word, long& value) {
    double number = 0.0;
    if (word.find('.') != std::string::npos || !parse_decimal(word, number))
        return false;
    // Beyond any range checked, and still a long.
    value = static_cast<long>(std::fmax(std::fmin(number, 1e9), -1e9));
    return true;
}

// For kinds that carry no input; the input is zeroed so that no field is left unset.
viewer_message_t message(viewer_message_kind_t kind) {
    return viewer_message_t{kind, viewer_input_t{}};
}

viewer_message_t input_message(const viewer_input_t& input) {
    return viewer_message_t{viewer_message_kind_t::input, input};
}

// X Y at words[first], words[first + 1].
viewer_message_t position_message(const std::vector<std::string>& words, size_t first,
                                  viewer_input_t input) {
    // The count is tested first, so the indexing after it stays inside the vector. With first at 1
    // a move needs three words; with first at 2 a button needs four.
    if (words.size() != first + 2 || !parse_decimal(words[first], input.x) ||
        !parse_decimal(words[first + 1], input.y))
        return message(viewer_message_kind_t::malformed);
    // The limit itself is allowed, on both sides of zero: 65536 and -65536 pass, 65536.5 does not.
    if (std::fabs(input.x) > MOST_VIEWER_POSITION || std::fabs(input.y) > MOST_VIEWER_POSITION)
        return message(viewer_message_kind_t::out_of_range);
    return input_message(input);
}

viewer_input_t input_of(viewer_input_kind_t kind) {
    viewer_input_t input{};
    input.kind = kind;
    return input;
}

} // namespace

// Tests the length and null bytes before splitting, then picks the form by its first word and word
// count. A known verb with the wrong number of words ends up malformed.
viewer_message_t parse_viewer_message(const char* text, size_t length) {
    if (length > MOST_VIEWER_MESSAGE_BYTES)
        return message(viewer_message_kind_t::oversized);
    // A null byte must not reach the key check below: strchr would match it against the list's own
    // terminator and accept it as a key.
    if (std::memchr(text, '\0', length) != nullptr)
        return message(viewer_message_kind_t::malformed);
    const std::vector<std::string> words = words_of(std::string(text, length));
    const std::string& verb = words[0];
    if (verb == "ack" && words.size() == 1)
        return message(viewer_message_kind_t::ack);
    if (verb == "leave" && words.size() == 1)
        return input_message(input_of(viewer_input_kind_t::leave));
    if (verb == "move")
        return position_message(words, 1, input_of(viewer_input_kind_t::move));
    if ((verb == "down" || verb == "up") && words.size() == 4) {
        long button = 0;
        if (!parse_whole(words[1], button))
            return message(viewer_message_kind_t::malformed);
        if (button < 0 || button > 2)
            return message(viewer_message_kind_t::out_of_range);
        viewer_input_t input =
            input_of(verb == "down" ? viewer_input_kind_t::press : viewer_input_kind_t::release);
        // The cast relies on the check above having limited button to 0, 1 or 2.
        input.button = static_cast<viewer_button_t>(button);
        // "down 1 10 20.5" arrives here with button 1 set, and words 2 and 3 give x 10 and y 20.5.
        return position_message(words, 2, input);
    }
    if (verb == "wheel" && words.size() == 2) {
        viewer_input_t input = input_of(viewer_input_kind_t::wheel);
        if (!parse_decimal(words[1], input.amount))
            return message(viewer_message_kind_t::malformed);
        if (std::fabs(input.amount) > MOST_WHEEL_STEPS)
            return message(viewer_message_kind_t::out_of_range);
        return input_message(input);
    }
    if (verb == "key" && words.size() == 2 && words[1].size() == 1) {
        // Capitals only: "key r" is out of range, while "key RF" fails the one-character test
        // above and is malformed.
        if (std::strchr("RFGIH", words[1][0]) == nullptr)
            return message(viewer_message_kind_t::out_of_range);
        viewer_input_t input = input_of(viewer_input_kind_t::key);
        input.key = words[1][0];
        return input_message(input);
    }
    if (verb == "size" && words.size() == 3) {
        long width = 0;
        long height = 0;
        if (!parse_whole(words[1], width) || !parse_whole(words[2], height))
            return message(viewer_message_kind_t::malformed);
        // Done while the sizes are still long, so the narrowing below cannot change them.
        if (width < 1 || height < 1 || width > MOST_VIEWER_SIDE || height > MOST_VIEWER_SIDE)
            return message(viewer_message_kind_t::out_of_range);
        viewer_input_t input = input_of(viewer_input_kind_t::resize);
        input.width = static_cast<int32_t>(width);
        input.height = static_cast<int32_t>(height);
        return input_message(input);
    }
    return message(viewer_message_kind_t::malformed);
}

// The 64 in the text repeats MOST_VIEWER_MESSAGE_BYTES and must change with it. An ack parses
// well, so its reason is for one that acknowledge_frame turned down.
const char* refusal_reason(viewer_message_kind_t kind) {
    switch (kind) {
    case viewer_message_kind_t::oversized:
        return "longer than 64 bytes";
    case viewer_message_kind_t::out_of_range:
        return "a value out of range";
    case viewer_message_kind_t::ack:
        return "more frames acknowledged than were sent";
    default:
        break;
    }
    return "not a message of the page";
}
