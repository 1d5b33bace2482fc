# Gives the tests discovered from a GoogleTest executable the labels "store" and
# "threads". A list passed through gtest_discover_tests(PROPERTIES LABELS ...) is
# flattened by CMake 3.25, so the labels are set by a test include file that runs
# after the discovered tests are defined.
function(kelvar_label_threads target)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_thread_labels.cmake)
  file(WRITE ${file}
    "foreach(t IN LISTS ${target}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"store;threads\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
