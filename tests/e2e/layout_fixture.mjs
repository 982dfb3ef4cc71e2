// A small workspace with every kind of row: each priority with each status, due this month, so
// the table and the calendar show every tint; notes, one of them long enough to outgrow a window.
export function populatedWorkspace() {
  const now = new Date();
  const month = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}`;
  const stamp = "2026-01-01T08:00:00.000Z";
  const tasks = [];
  for (const [p, priority] of ["High", "Medium", "Low"].entries()) {
    for (const [s, status] of ["Open", "In Progress", "Done"].entries()) {
      tasks.push({
        id: `task_layout${p}${s}_000000`,
        title: p === 0 ? `季度复盘 ${status}：整理数据与结论` : `${priority} ${status} task with a title that runs long`,
        tag: ["工作", "study", "life"][s],
        priority,
        status,
        dueDate: `${month}-${String(10 + s).padStart(2, "0")}`,
        description: `Steps for the ${priority.toLowerCase()} task, 说明文字, and more text than the column holds`,
        aiTip: "",
        createdAt: stamp,
        updatedAt: stamp,
      });
    }
  }
  const notes = [
    { id: "note_layout0_000000", title: "会议记录", tag: "工作", content: "第一行\n第二行" },
    { id: "note_layout1_000000", title: "Reading list", tag: "study", content: "One\nTwo\nThree" },
    {
      // Long enough in title and content that its viewer outgrows the window.
      id: "note_layout2_000000",
      title: "A very long note title that wraps over many lines ".repeat(30).trim(),
      tag: "life",
      content: "A line of the note's content\n".repeat(120),
    },
  ].map((note) => ({ ...note, createdAt: stamp, updatedAt: stamp }));
  return { tasks, notes };
}
