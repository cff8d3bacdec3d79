#ifndef CQUOTE_RESOURCE_LIBRARY_H
#define CQUOTE_RESOURCE_LIBRARY_H

#include <string>
#include <vector>

// cquote-embed --resources: writes a resource library (its header and its
// data unit) from files and folders. `arguments` are the command-line
// arguments after "--resources" (the library's name first). Reports
// failures as "PROGRAM: FILE: reason" and returns the exit status.
int write_resources(const std::string& program, const std::vector<std::string>& arguments);

#endif
