# The looks: one scene (the Standard bar with a hot button and the grid's
# checked one, a status bar with a progress pane, two MDI children, a pop-up
# menu) shot in the classic, flat and 2003 looks, the 2003 status bar both
# ways.
zor_add_command_test(NAME kivdemo_looks
  COMMAND kivdemo --profile ci-looks-scene --log ${kivdemo_out}/kivdemo_looks.log
          --script "looks-scene$<SEMICOLON> cmd 32771$<SEMICOLON> handled 32771$<SEMICOLON> hover Standard 1$<SEMICOLON> snap ${kivdemo_out}/looks_classic.png$<SEMICOLON> looks-menu ${kivdemo_out}/looks_menu_classic.png$<SEMICOLON> look xp$<SEMICOLON> expect-log LOOK CKivPVisualManagerXP bpp=32 highlight=B1B9D2$<SEMICOLON> hover Standard 1$<SEMICOLON> snap ${kivdemo_out}/looks_xp.png$<SEMICOLON> looks-menu ${kivdemo_out}/looks_menu_xp.png$<SEMICOLON> look 2003$<SEMICOLON> hover Standard 1$<SEMICOLON> snap ${kivdemo_out}/looks_2003.png$<SEMICOLON> looks-menu ${kivdemo_out}/looks_menu_2003.png$<SEMICOLON> status-fill 0$<SEMICOLON> snap ${kivdemo_out}/looks_2003_status_gradient.png$<SEMICOLON> dump ${kivdemo_out}/looks_2003.json$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)

# The style names the 2003 look sees come from the command line: another
# style than "Luna" keeps the face-based scheme even with the olive colour
# name; "Luna" with the name in capitals is olive. At 8 bits per pixel the
# flat look blends nothing.
zor_add_command_test(NAME kivdemo_looks_theme_name
  COMMAND kivdemo --profile ci-looks --look 2003 --theme-name "C:\\Themes\\light.msstyles,homestead" --log ${kivdemo_out}/kivdemo_looks_light.log
          --script "look$<SEMICOLON> expect-log LOOK CKivPVisualManager2003 luna=0 scheme=blue*$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
zor_add_command_test(NAME kivdemo_looks_luna_olive
  COMMAND kivdemo --profile ci-looks --look 2003 --theme-name "Luna.msstyles,HOMESTEAD" --log ${kivdemo_out}/kivdemo_looks_olive.log
          --script "looks-scene$<SEMICOLON> look$<SEMICOLON> expect-log LOOK CKivPVisualManager2003 luna=1 scheme=olive*$<SEMICOLON> snap ${kivdemo_out}/looks_2003_luna_olive.png$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
zor_add_command_test(NAME kivdemo_looks_8bpp
  COMMAND kivdemo --profile ci-looks --look xp --bpp 8 --log ${kivdemo_out}/kivdemo_looks_8bpp.log
          --script "look$<SEMICOLON> expect-log LOOK CKivPVisualManagerXP bpp=8 highlight=D4D0C8$<SEMICOLON> dump ${kivdemo_out}/looks_8bpp.json$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
