#include "cli/option_parser.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "console/escaped_text.h"

namespace torvane::cli {

namespace {

// The replacement character, for half of a character that cannot be shown
// alone.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One letter of a cluster of one-letter options and the byte after it.
struct Letter {
    std::string name;
    std::size_t end;
};

// The letters of "-abc" after its dash. A letter is a UTF-16 code unit, as
// the options have always been counted: a character beyond U+FFFF is two
// letters, neither of them an option, and a byte that is not UTF-8 is one.
// A half that is the code unit of a byte that is not UTF-8 (U+DC80 to
// U+DCFF) is named by that byte; the other halves by the replacement
// character.
std::vector<Letter> lettersOf(const std::string& argument) {
    std::vector<Letter> letters;
    std::size_t i = 1;
    while (i < argument.size()) {
        const std::optional<exporting::Utf8Char> ch =
            exporting::utf8CharAt(std::string_view(argument).substr(i));
        if (!ch) {
            letters.push_back({argument.substr(i, 1), i + 1});
            ++i;
            continue;
        }
        const std::size_t end = i + ch->length;
        if (ch->code < 0x10000) {
            letters.push_back({argument.substr(i, ch->length), end});
        } else {
            const char32_t low = 0xDC00 + ((ch->code - 0x10000) & 0x3FF);
            letters.push_back({std::string(replacement), end});
            letters.push_back({low >= 0xDC80 && low <= 0xDCFF
                                   ? std::string(1, static_cast<char>(low - 0xDC80 + 0x80))
                                   : std::string(replacement),
                               end});
        }
        i = end;
    }
    return letters;
}

// The names of an option as help shows them: "-f, --force <F>".
std::string shownNames(const OptionSpec& option) {
    std::string text;
    for (const std::string& name : option.names) {
        if (!text.empty()) {
            text += ", ";
        }
        text += (name.size() == 1 ? "-" : "--") + name;
    }
    if (!option.valueName.empty()) {
        text += " <" + option.valueName + '>';
    }
    return text;
}

// One entry of the help's two columns: the names in a column `width` wide
// (cut into pieces when longer), the description wrapped beside them so
// that no line passes column 79. A line breaks at its last white space, or
// where the description has a line break; a word longer than the column is
// cut.
std::string wrapEntry(const std::string& names, std::size_t width, const std::string& description) {
    std::size_t nameAt = 0;
    const auto nextNames = [&] {
        std::string piece = names.substr(std::min(nameAt, names.size()), width);
        nameAt += piece.size();
        return piece;
    };
    const auto padded = [&](std::string piece) {
        piece.resize(std::max(piece.size(), width), ' ');
        return piece;
    };
    std::string text;
    using Index = std::ptrdiff_t;
    const auto max = static_cast<Index>(79 - (2 + width + 1));
    const auto length = static_cast<Index>(description.size());
    Index lineStart = 0;
    Index lastBreakable = -1;
    Index column = 0;
    for (Index i = 0; i < length; ++i) {
        ++column;
        const char c = description[static_cast<std::size_t>(i)];
        if (isSpace(c)) {
            lastBreakable = i;
        }
        Index breakAt = -1;
        Index nextLineStart = -1;
        if (column > max && lastBreakable != -1) {
            breakAt = lastBreakable;
            nextLineStart = lastBreakable + 1;
        } else if ((column > max - 1 && lastBreakable == -1) || i == length - 1) {
            // No white space to break at, or the end of the last line.
            breakAt = i + 1;
            nextLineStart = breakAt;
        } else if (c == '\n') {
            breakAt = i;
            nextLineStart = i + 1;
        }
        if (breakAt == -1) {
            continue;
        }
        text += "  " + padded(nextNames()) + ' ';
        text += description.substr(static_cast<std::size_t>(lineStart),
                                   static_cast<std::size_t>(breakAt - lineStart));
        text += '\n';
        column = 0;
        lastBreakable = -1;
        lineStart = nextLineStart;
        // A line does not start with a space. The loop then goes on from
        // the character after the line's first, as help has always been
        // laid out.
        if (lineStart < length && isSpace(description[static_cast<std::size_t>(lineStart)])) {
            ++lineStart;
        }
        i = lineStart;
    }
    while (nameAt < names.size()) {
        text += "  " + nextNames() + '\n';
    }
    return text;
}

}  // namespace

void OptionParser::addOption(OptionSpec option) {
    options_.push_back(std::move(option));
}

void OptionParser::addHelpOption() {
    addOption({{"h", "help"}, "Displays help on commandline options.", {}});
    addOption({{"help-all"}, "Displays help including Qt specific options.", {}});
}

void OptionParser::addVersionOption() {
    addOption({{"v", "version"}, "Displays version information.", {}});
}

void OptionParser::addPositional(std::string name, std::string description, std::string syntax) {
    if (syntax.empty()) {
        syntax = name;
    }
    positionalSpecs_.push_back({std::move(name), std::move(description), std::move(syntax)});
}

int OptionParser::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const std::vector<std::string>& names = options_[i].names;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool OptionParser::registerFound(const std::string& name) {
    if (indexOf(name) < 0) {
        unknown_.push_back(name);
        return false;
    }
    found_.push_back(name);
    return true;
}

bool OptionParser::readValue(const std::string& name, const std::string& argument,
                             const std::vector<std::string>& args, std::size_t* at) {
    const int index = indexOf(name);
    if (index < 0) {
        return true;
    }
    const std::size_t assign = argument.find('=');
    if (!options_[static_cast<std::size_t>(index)].valueName.empty()) {
        if (assign != std::string::npos) {
            values_[static_cast<std::size_t>(index)].push_back(argument.substr(assign + 1));
            return true;
        }
        ++*at;
        if (*at == args.size()) {
            error_ = "Missing value after '" + argument + "'.";
            return false;
        }
        values_[static_cast<std::size_t>(index)].push_back(args[*at]);
        return true;
    }
    if (assign != std::string::npos) {
        error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        return false;
    }
    return true;
}

void OptionParser::parseCluster(const std::string& argument, const std::vector<std::string>& args,
                                std::size_t* at, bool* failed) {
    std::string name;
    bool valueFound = false;
    for (const Letter& letter : lettersOf(argument)) {
        name = letter.name;
        if (!registerFound(name)) {
            *failed = true;
            continue;
        }
        const auto index = static_cast<std::size_t>(indexOf(name));
        const bool atEqualsSign = letter.end < argument.size() && argument[letter.end] == '=';
        if (!options_[index].valueName.empty()) {
            // The rest of the cluster is the value ("-x5", "-x=5"), or the
            // next argument is.
            if (letter.end < argument.size()) {
                values_[index].push_back(argument.substr(letter.end + (atEqualsSign ? 1 : 0)));
                valueFound = true;
            }
            break;
        }
        if (atEqualsSign) {
            break;
        }
    }
    if (!valueFound && !readValue(name, argument, args, at)) {
        *failed = true;
    }
}

bool OptionParser::parse(const std::vector<std::string>& args) {
    error_.clear();
    found_.clear();
    unknown_.clear();
    values_.assign(options_.size(), {});
    positional_.clear();
    bool failed = false;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (onlyPositional) {
            positional_.push_back(argument);
        } else if (argument.starts_with("--")) {
            if (argument.size() == 2) {
                onlyPositional = true;
                continue;
            }
            const std::string name = argument.substr(2, argument.find('=', 2) - 2);
            if (!registerFound(name) || !readValue(name, argument, args, &i)) {
                failed = true;
            }
        } else if (argument.starts_with('-') && argument.size() > 1) {
            parseCluster(argument, args, &i, &failed);
        } else {
            positional_.push_back(argument);
            // "-" alone is a positional argument that does not end the options.
            if (positionalAfterFirst_ && argument != "-") {
                onlyPositional = true;
            }
        }
    }
    if (failed && error_.empty()) {
        if (unknown_.size() == 1) {
            error_ = "Unknown option '" + unknown_.front() + "'.";
        } else {
            error_ = "Unknown options: ";
            for (std::size_t i = 0; i < unknown_.size(); ++i) {
                error_ += (i == 0 ? "" : ", ") + unknown_[i];
            }
            error_ += '.';
        }
    }
    return !failed;
}

bool OptionParser::isSet(std::string_view name) const {
    const int index = indexOf(name);
    if (index < 0) {
        return false;
    }
    const std::vector<std::string>& names = options_[static_cast<std::size_t>(index)].names;
    return std::any_of(found_.begin(), found_.end(), [&](const std::string& found) {
        return std::find(names.begin(), names.end(), found) != names.end();
    });
}

const std::vector<std::string>& OptionParser::values(std::string_view name) const {
    static const std::vector<std::string> none;
    const int index = indexOf(name);
    return index < 0 || values_.empty() ? none : values_[static_cast<std::size_t>(index)];
}

std::string OptionParser::value(std::string_view name) const {
    const std::vector<std::string>& all = values(name);
    return all.empty() ? std::string() : all.back();
}

std::string OptionParser::helpText(std::string_view program) const {
    std::string text = "Usage: " + std::string(program);
    if (!options_.empty()) {
        text += " [options]";
    }
    for (const Positional& positional : positionalSpecs_) {
        text += ' ' + positional.syntax;
    }
    text += '\n';
    if (!description_.empty()) {
        text += description_ + '\n';
    }
    text += '\n';
    std::size_t width = 0;
    for (const OptionSpec& option : options_) {
        width = std::max(width, shownNames(option).size());
    }
    width = std::min<std::size_t>(50, width + 1);
    if (!options_.empty()) {
        text += "Options:\n";
    }
    for (const OptionSpec& option : options_) {
        text += wrapEntry(shownNames(option), width, option.description);
    }
    if (!positionalSpecs_.empty()) {
        if (!options_.empty()) {
            text += '\n';
        }
        text += "Arguments:\n";
        for (const Positional& positional : positionalSpecs_) {
            text += wrapEntry(positional.name, width, positional.description);
        }
    }
    return text;
}

}  // namespace torvane::cli
