# Shared settings for the project's own targets.

function(game_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(GAME_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Collects the C++ sources below a folder; new files are picked up at the next build.
function(game_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
