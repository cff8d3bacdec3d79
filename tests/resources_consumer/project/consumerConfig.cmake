include("${CMAKE_CURRENT_LIST_DIR}/consumerTargets.cmake")
