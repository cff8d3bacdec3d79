// cquote-embed: the build companion of cquote, which writes include files
// and resource libraries for builds.

#include <string>
#include <vector>

#include "embed_resources.h"
#include "messages.h"
#include "platform.h"

int main(int argc, char* argv[]) {
    const std::string program =
        program_name(argc > 0 && argv[0] != nullptr ? argv[0] : "cquote-embed");
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!arguments.empty() && arguments[0] == "--resources") {
        return write_resources(program,
                               std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    }
    return report(program, "cquote-embed", "not built yet");
}
