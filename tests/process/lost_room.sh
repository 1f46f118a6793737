# Sourced by the process tests: a game that ends on a fatal error in its
# first frames, after its window has opened. It is the engine tests' game
# with the start room's way in leading on to a room that the game lacks.

# make_lost_room_game FOLDER PROGRAM PACK TREE [ROOM]: FOLDER/tavlin beside
# FOLDER/data, packed by the packer PACK from a copy of TREE (the engine
# tests' game as staged for packing), without the check, which refuses it;
# the room lost is cellar, or ROOM.
make_lost_room_game() {
  local folder=$1 program=$2 pack=$3 tree=$4 room=${5:-cellar}
  cp -r "$tree" "$folder/source"
  cat >"$folder/source/data/rooms/hall.yaml" <<EOF
name: "Hall"
actions:
  - id: door
    effect:
      - load: [$room, door]
EOF
  "$pack" pack --no-check "$folder/source" "$folder/data" >/dev/null || return 1
  # The program plays the data folder beside it.
  cp "$program" "$folder/tavlin"
}

# The message that game ends with: the game's place, not the engine's.
lost_room_message="Tavlin: fatal error: load: cellar is no room of the game (no data/rooms/cellar.yaml) (data/rooms/hall.yaml:5, action door, step 1)"

# lost_room_unchecked FOLDER: the line with which a start of the game of
# make_lost_room_game FOLDER begins, since its packages carry no verdict.
lost_room_unchecked() {
  echo "Tavlin: $1/data/ was packed without this engine's check; run tavlin --check $1/data/ to see its mistakes"
}
