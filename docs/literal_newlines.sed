# Run by Doxygen over each input file: in a /// comment, \n is the C++ escape (as in '\n'),
# never Doxygen's line-break command, so it is escaped to render as written. Commands that
# merely begin with n (\note, \name) are left alone.
/^[[:space:]]*\/\/\//{
  :again
  s/(^|[^\\])\\n([^[:alpha:]]|$)/\1\\\\n\2/
  t again
}
