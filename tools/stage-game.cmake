# Assembles a packable game folder from a game's source tree:
#   cmake -DTREE=<tree> -DSTAGE=<folder> -DPLACEHOLDERS=<tavlin-placeholders>
#         -DFONTS=<folder of fonts-dejavu-core> [-DRSVG=<rsvg-convert>] -P stage-game.cmake
# Every file of the tree is copied, except the sources the build turns into
# members and the notes written for people:
#   art/<folder>/<name>.svg   drawn by rsvg-convert as images/<folder>/<name>.png;
#   sounds.recipes            one sound per line: its member, then the sox
#                             effects that make it from silence (synth ...);
#   *.md                      not game data.
# Then <tree>.placeholders adds the flat-colour pictures it lists (those the
# tree does not draw), fonts/<name>.ttf is copied from the DejaVu folder for
# every font the init file names that the tree's own fonts/ lacks, and the click and step sounds get short
# stand-in tones when no recipe made them. Nothing is downloaded; the same
# sources give the same folder.
cmake_minimum_required(VERSION 3.25)

foreach(required TREE STAGE PLACEHOLDERS FONTS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "stage-game.cmake: -D${required}=... is required")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})

file(GLOB_RECURSE files RELATIVE ${TREE} ${TREE}/*)
list(SORT files)
set(drawings)
foreach(file ${files})
  if(file MATCHES "^art/.*\\.svg$")
    list(APPEND drawings ${file})
  elseif(file STREQUAL "sounds.recipes" OR file MATCHES "\\.md$" OR file MATCHES "^art/")
    continue()
  else()
    get_filename_component(folder ${STAGE}/${file} DIRECTORY)
    file(COPY ${TREE}/${file} DESTINATION ${folder})
  endif()
endforeach()

if(drawings)
  if(NOT RSVG)
    find_program(RSVG rsvg-convert REQUIRED)
  endif()
  foreach(drawing ${drawings})
    string(REGEX REPLACE "^art/(.*)\\.svg$" "images/\\1.png" member ${drawing})
    get_filename_component(folder ${STAGE}/${member} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${RSVG} --format=png --output=${STAGE}/${member} ${TREE}/${drawing}
                    RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
      message(FATAL_ERROR "${TREE}/${drawing}: cannot be drawn: ${errors}")
    endif()
  endforeach()
endif()

# Sounds: "member effect..." per line; blank lines and "#" lines are skipped.
# A failure names the recipe's line (PLACE), or the stand-in it makes.
function(make_sound place member)
  get_filename_component(folder ${STAGE}/${member} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  # -R: repeatable (fixed seeds and stamps), so that a build gives the same bytes.
  execute_process(COMMAND sox -R -n -r 44100 -c 2 ${STAGE}/${member} ${ARGN}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(failed)
    string(STRIP "${errors}" errors)
    message(FATAL_ERROR "${place}: ${member}: sox failed: ${errors}")
  endif()
endfunction()

if(EXISTS ${TREE}/sounds.recipes)
  # Read whole, so that any UTF-8 (in a comment, say) stays within its
  # line, and each line keeps its number.
  file(READ ${TREE}/sounds.recipes recipes)
  string(REPLACE "\r\n" "\n" recipes "${recipes}")
  string(REPLACE ";" "\\;" recipes "${recipes}")
  string(REPLACE "\n" ";" recipes "${recipes}")
  set(number 0)
  foreach(recipe IN LISTS recipes)
    math(EXPR number "${number} + 1")
    string(STRIP "${recipe}" recipe)
    if(recipe STREQUAL "" OR recipe MATCHES "^#")
      continue()
    endif()
    set(place "${TREE}/sounds.recipes:${number}")
    separate_arguments(words UNIX_COMMAND "${recipe}")
    list(POP_FRONT words member)
    if(NOT words)
      message(FATAL_ERROR "${place}: ${member}: no sox effects follow the member (synth ..., say)")
    endif()
    make_sound("${place}" ${member} ${words})
  endforeach()
endif()
if(NOT EXISTS ${STAGE}/sounds/effects/click.ogg)
  make_sound("the stand-in click" sounds/effects/click.ogg synth 0.05 sine 1200 gain -6)
endif()
if(NOT EXISTS ${STAGE}/sounds/effects/step.ogg)
  make_sound("the stand-in step" sounds/effects/step.ogg synth 0.08 pinknoise gain -12)
endif()

if(EXISTS ${TREE}.placeholders)
  execute_process(COMMAND ${PLACEHOLDERS} ${TREE}.placeholders ${STAGE} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${TREE}.placeholders: the stand-in pictures were not made")
  endif()
endif()

# The fonts that the init file names: the game's own, copied with its tree
# from fonts/, else from the DejaVu family.
file(MAKE_DIRECTORY ${STAGE}/fonts)
if(EXISTS ${STAGE}/data/init.yaml)
  file(STRINGS ${STAGE}/data/init.yaml font_lines ENCODING UTF-8 REGEX "^[a-z_]*font: *\"?[A-Za-z0-9_-]+")
  foreach(line ${font_lines})
    string(REGEX REPLACE "^[a-z_]*font: *\"?([A-Za-z0-9_-]+).*$" "\\1" font "${line}")
    if(EXISTS ${STAGE}/fonts/${font}.ttf)
      continue()
    endif()
    if(NOT EXISTS ${FONTS}/${font}.ttf)
      message(FATAL_ERROR "${TREE}/data/init.yaml names the font ${font}, which is neither the game's own "
                          "(${TREE}/fonts/${font}.ttf) nor in ${FONTS}")
    endif()
    file(COPY ${FONTS}/${font}.ttf DESTINATION ${STAGE}/fonts)
  endforeach()
endif()
