// Timing helpers shared by the browser benchmarks.

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export const formatTimes = (values) =>
  `${median(values).toFixed(1)} ms (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)})`;

// In the page: runs `act`, then waits until `done` holds and the next frame has been produced.
// Returns the milliseconds from the action to that frame.
export async function timeInPage(page, act, done, arg) {
  return page.evaluate(
    async ({ act, done, arg }) => {
      const action = new Function("arg", act);
      const finished = new Function("arg", done);
      const start = performance.now();
      await new Promise((resolve, reject) => {
        setTimeout(() => reject(new Error(`not done after 10 s: ${done}`)), 10000);
        const check = () => {
          if (!finished(arg)) return false;
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(resolve, 0));
          return true;
        };
        const observer = new MutationObserver(check);
        observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
        action(arg);
        check();
      });
      return performance.now() - start;
    },
    { act, done, arg },
  );
}
