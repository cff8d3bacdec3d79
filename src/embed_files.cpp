#include "embed_files.h"

bool write_atomically(const std::string& path,
                      const std::function<bool(std::ostream& out, std::string& reason)>& /*write*/,
                      std::string& failed_file, std::string& reason) {
    failed_file = path;
    reason = "not built yet";
    return false;
}

bool write_depfile(const std::string& depfile, const std::string& /*target*/,
                   const std::vector<std::string>& /*dependencies*/, std::string& failed_file,
                   std::string& reason) {
    failed_file = depfile;
    reason = "not built yet";
    return false;
}

std::ostream& encode_split_literal(std::istream& in, std::ostream& out,
                                   literal_workspace& workspace, int& write_error) {
    return encode_literal(in, out, workspace, write_error);
}
