# The tasks pane: a click on a task sends its command to the frame; floating
# with one page its frame shows no Back, Forward or menu; with a second page
# they show, Back disabled on the first entry of the history and enabled
# after a page change; docked again the pane's caption takes them over.
set(kivdemo_out ${CMAKE_BINARY_DIR}/ui-artefacts)
zor_add_command_test(NAME kivdemo_tasks
  COMMAND kivdemo --tasks --profile ci-tasks --log ${kivdemo_out}/kivdemo_tasks.log
          --script "resize 760 560$<SEMICOLON> tasks click 0 1$<SEMICOLON> expect-log CMD 57601$<SEMICOLON> snap ${kivdemo_out}/kivdemo_tasks_docked.png$<SEMICOLON> tasks float 360 140$<SEMICOLON> expect-log TASKS page=0 pos=0 len=1 pages=1 nav=hidden back=0 forward=0 state=floating$<SEMICOLON> tasks add-page Details$<SEMICOLON> expect-log TASKS page=0 pos=0 len=1 pages=2 nav=shown back=0 forward=0 state=floating$<SEMICOLON> tasks page 1$<SEMICOLON> expect-log TASKS page=1 pos=1 len=2 pages=2 nav=shown back=1 forward=0 state=floating$<SEMICOLON> tasks shot ${kivdemo_out}/kivdemo_tasks_floating.png$<SEMICOLON> tasks back$<SEMICOLON> expect-log TASKS page=0 pos=0 len=2 pages=2 nav=shown back=0 forward=1 state=floating$<SEMICOLON> tasks dock$<SEMICOLON> expect-log TASKS page=0 pos=0 len=2 pages=2 nav=shown back=0 forward=1 state=docked$<SEMICOLON> snap ${kivdemo_out}/kivdemo_tasks_redocked.png$<SEMICOLON> dump ${kivdemo_out}/kivdemo_tasks.json$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
