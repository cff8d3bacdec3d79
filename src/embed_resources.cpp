#include "embed_resources.h"

#include "messages.h"

int write_resources(const std::string& program, const std::vector<std::string>& /*arguments*/) {
    return report(program, "--resources", "not built yet");
}
