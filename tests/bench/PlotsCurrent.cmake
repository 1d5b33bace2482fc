# Draws docs/perf/*.svg again from docs/perf/*.json into OUT and compares them byte for byte
# (the script's output is reproducible for the same input and matplotlib).
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND /usr/bin/python3 ${REPO}/bench/plots.py --scale ${REPO}/docs/perf/scale.json
          --compare ${REPO}/docs/perf/compare.json --out ${OUT}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bench/plots.py failed (${rc}) on docs/perf/*.json")
endif()
foreach(name scale compare)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.svg ${REPO}/docs/perf/${name}.svg
                  RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "docs/perf/${name}.svg is not what bench/plots.py draws from docs/perf/${name}.json; "
                        "regenerate it: /usr/bin/python3 bench/plots.py")
  endif()
endforeach()
