# fish completion for torvane-cli: its commands, each command's options and
# the values of --format and --out.
set -l commands dump export check
complete -c torvane-cli -f
complete -c torvane-cli -n "not __fish_seen_subcommand_from $commands" -l help -d 'Show the help'
complete -c torvane-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c torvane-cli -n "not __fish_seen_subcommand_from $commands" -a dump -d 'Print the drawing list of a map, or a catalogue of map digests'
complete -c torvane-cli -n "not __fish_seen_subcommand_from $commands" -a export -d 'Write maps as picture files'
complete -c torvane-cli -n "not __fish_seen_subcommand_from $commands" -a check -d 'Make a range of maps and check each against the invariants of every map'

for command in $commands
    complete -c torvane-cli -n "__fish_seen_subcommand_from $command" -s h -l help -d 'Show the help'
    complete -c torvane-cli -n "__fish_seen_subcommand_from $command" -l help-all -d 'Show the help'
    complete -c torvane-cli -n "__fish_seen_subcommand_from $command" -l from -x -d 'First number'
    complete -c torvane-cli -n "__fish_seen_subcommand_from $command" -l to -x -d 'Last number'
    complete -c torvane-cli -n "__fish_seen_subcommand_from $command" -l threads -x -d 'Threads to make maps on'
end

complete -c torvane-cli -n '__fish_seen_subcommand_from dump' -l digest -d 'Print a digest line per map'

complete -c torvane-cli -n '__fish_seen_subcommand_from export' -F
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -s f -l force -d 'Replace a file that exists'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l format -x -a 'bmp wmf png svg pdf dd2vtt uvtt md json' -d 'Picture format'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l scale -x -d 'Pixels per sheet unit'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l cell -x -d 'Pixels per grid cell'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l cell-mm -x -d 'A grid cell this many millimetres wide'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l level -x -a '1 2 3 4 5 6 7 8 9 10' -d 'Stock the rooms for this dungeon level'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l no-contents -d 'The bare room key, with no contents'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l key -d 'The one-page dungeon'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l players -d 'With --key, a page with the players\' map'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l paper -x -a 'a4 letter' -d 'The paper of a PDF document'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l no-numbers -d 'Leave out the room numbers'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l no-grid -d 'Leave out the grid dots'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l out -x -a '(__fish_complete_directories)' -d 'Folder for the files of a range'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l jobs -x -d 'Threads that make and write the maps'
complete -c torvane-cli -n '__fish_seen_subcommand_from export' -l memory -x -d 'Memory in MB for the pictures held at once'

complete -c torvane-cli -n '__fish_seen_subcommand_from check' -l spread -x -d 'Check only this many numbers, spread evenly'
