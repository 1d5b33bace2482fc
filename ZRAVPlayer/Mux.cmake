# The muxing core shared by the player library's stream recorder and the kelvar tool's
# export: stream set-up from the first frames, time stamps from the frame heads, pauses,
# sound and its silence. Included by both; the first include defines the target.
if(NOT TARGET zr_mux)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZR_MUX_AV REQUIRED IMPORTED_TARGET GLOBAL libavcodec libavformat libavutil)
  add_library(zr_mux STATIC
    ${CMAKE_CURRENT_LIST_DIR}/src/Mux.cpp ${CMAKE_CURRENT_LIST_DIR}/src/Mux.h
    ${CMAKE_CURRENT_LIST_DIR}/src/StreamData.cpp ${CMAKE_CURRENT_LIST_DIR}/src/StreamData.h)
  target_include_directories(zr_mux PUBLIC ${CMAKE_CURRENT_LIST_DIR}/src ${KELVAR_PUBLIC_INCLUDE})
  target_link_libraries(zr_mux PUBLIC PkgConfig::ZR_MUX_AV)
endif()
