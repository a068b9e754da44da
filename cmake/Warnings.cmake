# tavrin_warnings carries the warning flags (and the sanitizer flags) that every target links.
add_library(tavrin_warnings INTERFACE)
target_compile_options(tavrin_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(TAVRIN_WERROR)
    target_compile_options(tavrin_warnings INTERFACE -Werror)
endif()
# GCC 12 warns wrongly of overlapping copies inside std::string when a literal is prepended to a
# temporary string at -O3, a false positive of that release; the Release build of the benchmarks
# meets it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(tavrin_warnings INTERFACE -Wno-restrict)
endif()
if(TAVRIN_SANITIZE)
    # A sanitizer's report names functions, files and lines, which line tables (-g1) give at a
    # third less compile time than full debug information; debug the plain build for variables.
    target_compile_options(tavrin_warnings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1)
    target_link_options(tavrin_warnings INTERFACE -fsanitize=address,undefined)
endif()

# Adds each listed subdirectory of the current source directory that has a CMakeLists.txt.
# Areas grow folder by folder; a folder joins the build as soon as it has its own list.
function(tavrin_add_subdirectories)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# tavrin_finish_library(TARGET): an area whose folders have no sources yet still configures,
# so that the other areas build while it grows.
function(tavrin_finish_library target)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
        set(empty ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
        file(WRITE ${empty} "// ${target} has no sources yet.\n")
        target_sources(${target} PRIVATE ${empty})
    endif()
endfunction()
