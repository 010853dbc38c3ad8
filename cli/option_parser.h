// Reading a command line into options and positional arguments, with the
// standard library alone, so that torvane-cli starts without loading Qt.
// Arguments are bytes, whatever encoding they are in.
//
// The rules:
// - "--name" is a long option, "--name=value" gives its value in place; an
//   option that takes a value otherwise takes the next argument, whatever it
//   is ("--from -5" gives -5). A value given to an option that takes none,
//   and a missing value, are errors.
// - "-abc" is a cluster of one-letter options: a, b and c. One that takes a
//   value takes the rest of the cluster ("-x5" or "-x=5"), or the next
//   argument.
// - "--" ends the options: all after it is positional; so is "-" alone.
// - Every unknown option is collected; the error names them all.
// - The parse goes on after an error, and the last error of a value is the
//   one reported, before unknown options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane::cli {

struct OptionSpec {
    // One letter for "-x", more for "--name"; the first is how help shows it.
    std::vector<std::string> names;
    std::string description;
    // The value's name in help ("T" shows as "<T>"); empty when the option
    // takes no value.
    std::string valueName;
};

class OptionParser {
  public:
    void setDescription(std::string description) { description_ = std::move(description); }
    void addOption(OptionSpec option);
    // -h, --help and --help-all.
    void addHelpOption();
    // -v and --version.
    void addVersionOption();
    // `syntax` is how the usage line shows it ("[NAME]"); the name by default.
    void addPositional(std::string name, std::string description, std::string syntax = {});
    // Everything after the first positional argument is positional too: the
    // arguments of a command that follow its name.
    void setPositionalAfterFirst(bool on) { positionalAfterFirst_ = on; }

    // Reads the arguments (without the program's name); false on an error,
    // which errorText() then names.
    bool parse(const std::vector<std::string>& args);
    const std::string& errorText() const { return error_; }

    bool isSet(std::string_view name) const;
    // The last value given for the option, or nothing.
    std::string value(std::string_view name) const;
    const std::vector<std::string>& values(std::string_view name) const;
    // The names of the options found, in the order and the form given
    // ("jobs", "f"), one for each time.
    const std::vector<std::string>& optionNames() const { return found_; }
    const std::vector<std::string>& positional() const { return positional_; }

    // The help: "Usage: <program> [options] <positional syntax>", the
    // description, then the options and the positional arguments in two
    // columns, their descriptions wrapped to 79 columns.
    std::string helpText(std::string_view program) const;

  private:
    // The option that `name` names, or -1.
    int indexOf(std::string_view name) const;
    // Notes the option found; false (and the name kept) when it is unknown.
    bool registerFound(const std::string& name);
    // Reads the value of the option named in `argument`, at or after `*at`.
    bool readValue(const std::string& name, const std::string& argument,
                   const std::vector<std::string>& args, std::size_t* at);
    void parseCluster(const std::string& argument, const std::vector<std::string>& args,
                      std::size_t* at, bool* failed);

    struct Positional {
        std::string name;
        std::string description;
        std::string syntax;
    };

    std::string description_;
    std::vector<OptionSpec> options_;
    std::vector<Positional> positionalSpecs_;
    bool positionalAfterFirst_ = false;

    std::string error_;
    std::vector<std::string> found_;
    std::vector<std::string> unknown_;
    std::vector<std::vector<std::string>> values_;
    std::vector<std::string> positional_;
};

}  // namespace torvane::cli
