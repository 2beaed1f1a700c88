# brevanto_shell_quote(<out> <word>...) sets <out> to the words as POSIX shell words, each in
# single quotes (a quote inside written '\''), separated by spaces: the shell scripts the build
# generates (cmake/ClangLauncher.sh.in, cmake/MocOwnHeaders.sh.in) hold paths, and a path may hold
# a space, a quote or any other character the shell would read.
function(brevanto_shell_quote out)
  set(words "")
  foreach(word IN LISTS ARGN)
    string(REPLACE "'" "'\\''" word "${word}")
    list(APPEND words "'${word}'")
  endforeach()
  list(JOIN words " " quoted)
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()
