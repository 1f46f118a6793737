# The stager on a small tree: comments in any UTF-8 among the sound recipes,
# a font of the game's own beside a DejaVu one, then a recipe that sox
# refuses, told by its line.
#   cmake -DSTAGER=<stage-game.cmake> -DWORK=<folder> -DFONTS=<DejaVu folder> -P stage_game_test.cmake
file(REMOVE_RECURSE ${WORK})
set(tree ${WORK}/tree)
set(stage ${WORK}/stage)
file(WRITE ${tree}/sounds.recipes "# Café du phare, İskele, 灯台: made by sox\n\nsounds/effects/bell.ogg synth 0.1 sine 440\n")
file(WRITE ${tree}/data/init.yaml "dialog_font: Lighthouse\ninterface_font: \"DejaVuSans\"\n")
file(MAKE_DIRECTORY ${tree}/fonts)
file(COPY_FILE ${FONTS}/DejaVuSans-Bold.ttf ${tree}/fonts/Lighthouse.ttf)

function(stage)
  execute_process(COMMAND ${CMAKE_COMMAND} -DTREE=${tree} -DSTAGE=${stage} -DPLACEHOLDERS=none -DFONTS=${FONTS}
                          -P ${STAGER}
                  RESULT_VARIABLE failed ERROR_VARIABLE errors)
  set(failed ${failed} PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

stage()
if(failed)
  message(FATAL_ERROR "the tree was refused: ${errors}")
endif()
foreach(member sounds/effects/bell.ogg fonts/Lighthouse.ttf fonts/DejaVuSans.ttf)
  if(NOT EXISTS ${stage}/${member})
    message(FATAL_ERROR "${member} was not staged")
  endif()
endforeach()
file(SIZE ${stage}/fonts/Lighthouse.ttf own)
file(SIZE ${FONTS}/DejaVuSans-Bold.ttf expected)
if(NOT own EQUAL expected)
  message(FATAL_ERROR "the game's own font was replaced")
endif()

file(APPEND ${tree}/sounds.recipes "sounds/effects/bad.ogg synth 0.1 nosuchwave\n")
stage()
string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
if(NOT failed OR NOT errors MATCHES "sounds.recipes:4: sounds/effects/bad.ogg: sox failed")
  message(FATAL_ERROR "a failing recipe is not told by its line: ${errors}")
endif()
