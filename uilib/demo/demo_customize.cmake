# kivdemo's customisation part (--customize): the library's customisation
# resources come in beside the host's.
target_sources(kivdemo PRIVATE ${PROJECT_SOURCE_DIR}/uilib/toolbars/customize/customize.rc)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/uilib/toolbars/customize/customize.rc APPEND PROPERTY
             INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/uilib/toolbars/customize)

# The sheet: opening logs the frame's KIVTOOLBAR_CUSTOMIZE w=1 and switches
# customise mode on, the menus are catalogued ("&Open...\tCtrl+O" as
# "Open..."), the bars are listed checked, closing logs w=0; the pages are
# shot. Real drags while customising: Ctrl copies to the other bar, a plain
# drag moves, a drag off every bar deletes, a drop over the source bar's
# gripper deletes nothing; outside customise mode an Alt drag moves and
# leaves the mode off.
set(kivdemo_customize_out ${CMAKE_BINARY_DIR}/ui-artefacts)
zor_add_command_test(NAME kivdemo_customize
  COMMAND kivdemo --customize --profile ci-customize --log ${kivdemo_customize_out}/kivdemo_customize.log
          --script "sleep 200$<SEMICOLON> buttons Standard$<SEMICOLON> customize open$<SEMICOLON> expect-log MSG KIVTOOLBAR_CUSTOMIZE w=1*$<SEMICOLON> mode$<SEMICOLON> expect-log MODE on$<SEMICOLON> customize commands 0$<SEMICOLON> expect-log COMMANDS *$<SEMICOLON> customize snap ${kivdemo_customize_out}/kivdemo_customize_commands.png$<SEMICOLON> customize list$<SEMICOLON> expect-log TOOLBARS*Standard=1*$<SEMICOLON> customize snap ${kivdemo_customize_out}/kivdemo_customize_toolbars.png$<SEMICOLON> drag-button Standard 1 Custom 0 ctrl$<SEMICOLON> expect-log BUTTONS Standard 57600 57601 57603 | 57635*$<SEMICOLON> expect-log BUTTONS Custom 57601 57600*$<SEMICOLON> drag-button Standard 0 Custom 2$<SEMICOLON> expect-log BUTTONS Standard 57601 57603 | 57635*$<SEMICOLON> drag-button Standard 0 off$<SEMICOLON> expect-log BUTTONS Standard 57603 | 57635*$<SEMICOLON> drag-button Standard 0 Standard -1$<SEMICOLON> expect-log BUTTONS Standard 57603 | 57635*$<SEMICOLON> customize close$<SEMICOLON> expect-log MSG KIVTOOLBAR_CUSTOMIZE w=0*$<SEMICOLON> mode$<SEMICOLON> expect-log MODE off$<SEMICOLON> drag-button Standard 0 Custom 0 alt$<SEMICOLON> expect-log BUTTONS Standard 57635*$<SEMICOLON> mode$<SEMICOLON> expect-log MODE off$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
