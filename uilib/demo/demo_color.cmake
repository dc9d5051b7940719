# The colour buttons: the palette asks the frame for document colours, a
# picked cell and the automatic choice reach both buttons of the command and
# send it to the frame.
set(kivdemo_out ${CMAKE_BINARY_DIR}/ui-artefacts)
zor_add_command_test(NAME kivdemo_color
  COMMAND kivdemo --color --profile ci-color --log ${kivdemo_out}/kivdemo_color.log
          --script "color color$<SEMICOLON> expect-log COLOR FF0000 FF0000$<SEMICOLON> color open$<SEMICOLON> expect-log MSG KIVTOOLBAR__GETDOCUMENTCOLORS w=32960*$<SEMICOLON> color snap ${kivdemo_out}/kivdemo_color_popup.png$<SEMICOLON> snap ${kivdemo_out}/kivdemo_color.png$<SEMICOLON> color pick 2$<SEMICOLON> expect-log COLOR 0000FF 0000FF$<SEMICOLON> expect-log CMD 32960$<SEMICOLON> color open$<SEMICOLON> color auto$<SEMICOLON> expect-log COLOR AUTO AUTO$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
