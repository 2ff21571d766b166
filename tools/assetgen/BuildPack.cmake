# Rebuilds every generated file of the sample pack: cmake -DASSETGEN=... -DLEVELTOOL=... -DASSETS=... -P
# BuildPack.cmake. Levels are built from assets/levels/lev<w>-<l>.txt with the level tool, checked with its
# loader rules and with the design rules, and drawn into their pictures.
foreach(var ASSETGEN LEVELTOOL ASSETS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildPack.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${out}${err}")
  endif()
endfunction()

run(${ASSETGEN} atlases ${ASSETS}/src/frames.txt ${ASSETS})
run(${ASSETGEN} files ${ASSETS}/src/files.txt ${ASSETS})
foreach(world RANGE 1 5)
  foreach(level RANGE 0 9)
    set(name lev${world}-${level})
    run(${LEVELTOOL} build ${ASSETS}/levels/${name}.txt ${ASSETS}/${name}.qmproj)
    run(${LEVELTOOL} check ${ASSETS}/${name}.qmproj)
    run(${ASSETGEN} rules ${ASSETS}/${name}.qmproj)
    run(${ASSETGEN} picture ${ASSETS}/${name}.qmproj ${ASSETS}/${name}.jpg)
  endforeach()
endforeach()
message(STATUS "Sample asset pack rebuilt in ${ASSETS}")
