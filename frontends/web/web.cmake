# The page: index.html, its script and style, and the program as mandel48-threads.js (pthreads, for a
# cross-origin isolated page) or mandel48-single.js (Asyncify, for any static host), whichever this
# build is. `make web` builds both into one folder.
set(MANDEL48_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is assembled")

set(web_exports
    _web_start _web_threads _web_key_code _web_key_name _web_map_key _web_type _web_ctrl_break _web_frame _web_screen _web_picture _web_bells
    _web_ended _web_exit_code _web_waits_for_key _web_window _web_text _web_set_link_keys _web_type_link_keys
    _web_typed_keys)
list(JOIN web_exports "," web_export_list)

set(web_link_options
    -sMODULARIZE=1 -sEXPORT_NAME=createMandel48 -sENVIRONMENT=web,worker
    -sEXPORTED_FUNCTIONS=${web_export_list} -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8
    -sTOTAL_STACK=1MB)
if(MANDEL48_WASM_THREADS)
  set(web_variant threads)
  # The program's thread and one worker per further core, started with the page.
  list(APPEND web_link_options -sINITIAL_MEMORY=128MB -sPTHREAD_POOL_SIZE=navigator.hardwareConcurrency)
else()
  set(web_variant single)
  list(APPEND web_link_options -sASYNCIFY=1 -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1)
endif()

add_executable(mandel48-web ${CMAKE_CURRENT_LIST_DIR}/web_main.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/web_program_${web_variant}.cpp)
target_link_libraries(mandel48-web PRIVATE m48_headless m48_screen m48_web_keys)
target_link_options(mandel48-web PRIVATE ${web_link_options})
set_target_properties(mandel48-web PROPERTIES OUTPUT_NAME mandel48-${web_variant} SUFFIX .js
                                              RUNTIME_OUTPUT_DIRECTORY ${MANDEL48_WEB_DIR})

# The page's own files, copied whenever they change.
set(web_page_files)
foreach(file index.html page.js style.css isolate.js)
  add_custom_command(OUTPUT ${MANDEL48_WEB_DIR}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${file} ${MANDEL48_WEB_DIR}/${file}
                     DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${file})
  list(APPEND web_page_files ${MANDEL48_WEB_DIR}/${file})
endforeach()
add_custom_target(mandel48-web-page DEPENDS ${web_page_files})
add_dependencies(mandel48-web mandel48-web-page)
