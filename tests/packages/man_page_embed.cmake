# cquote-embed's man page renders with groff's man macros, all warnings on,
# without a warning.
# Usage: cmake -DGROFF=GROFF -DMAN_DIR=FOLDER -P man_page_embed.cmake
set(PAGE "${MAN_DIR}/cquote-embed.1")
include("${CMAKE_CURRENT_LIST_DIR}/../lib/man_page.cmake")
