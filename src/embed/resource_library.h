#ifndef CQUOTE_RESOURCE_LIBRARY_H
#define CQUOTE_RESOURCE_LIBRARY_H

#include <string>

#include "options.h"

// cquote-embed --resources: writes a resource library (its header and its
// data unit) from files and folders, as `options` (read by parse_options,
// for the resource-library job, with no mistake) say. Reports failures as
// "PROGRAM: FILE: reason" and returns the exit status.
int write_resources(const std::string& program, const embed_options& options);

#endif
