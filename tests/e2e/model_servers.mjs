// Stand-ins for the model servers people run on their own machine, on loopback: one that speaks
// like Ollama and one like llama.cpp's server. Each keeps every request it got (method, path,
// headers, body) and answers chats with `behaviour.reply`, or holds them when told to.
import { createServer } from "node:http";
import { until } from "./support.mjs";

const kOllamaModels = ["llama3.2:1b", "qwen3:0.6b"];
const kLlamaCppModel = "/models/qwen2.5-0.5b-instruct-q4_k_m.gguf";

function chatCompletion(model, content) {
  return {
    id: "chatcmpl-1",
    object: "chat.completion",
    created: 1765627629,
    model,
    choices: [{ index: 0, message: { role: "assistant", content }, finish_reason: "stop" }],
  };
}

function sendJson(response, status, value) {
  response.writeHead(status, { "Content-Type": "application/json" });
  response.end(JSON.stringify(value));
}

// `route(request, body, response)` answers what the server knows; the rest is a 404.
async function startStandIn(t, route) {
  const requests = [];
  const behaviour = { reply: "ok", hold: false };
  const server = createServer((request, response) => {
    let text = "";
    request.setEncoding("utf8");
    request.on("data", (chunk) => (text += chunk));
    request.on("end", () => {
      const kept = {
        method: request.method,
        path: request.url,
        headers: request.headers,
        body: text === "" ? null : JSON.parse(text),
        closedUnanswered: false,
      };
      requests.push(kept);
      response.on("close", () => (kept.closedUnanswered = !response.writableEnded));
      if (request.method === "POST" && behaviour.hold) return;
      if (!route(request, kept.body, response, behaviour)) sendJson(response, 404, { error: "404 page not found" });
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  });
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    behaviour,
    chats: () => requests.filter((request) => request.path === "/v1/chat/completions"),
    async nextChat(count) {
      await until(() => requests.filter((request) => request.method === "POST").length >= count);
      return requests.filter((request) => request.method === "POST")[count - 1];
    },
  };
}

// Lists its models the OpenAI way and its own, needs no key, and takes JSON mode. A chat naming a
// model it does not have is refused as Ollama refuses it.
export function startOllamaLike(t, { openAiModelList = true } = {}) {
  return startStandIn(t, (request, body, response, behaviour) => {
    if (request.method === "GET" && request.url === "/v1/models" && openAiModelList) {
      sendJson(response, 200, {
        object: "list",
        data: kOllamaModels.map((id) => ({ id, object: "model", created: 1765627629, owned_by: "library" })),
      });
      return true;
    }
    if (request.method === "GET" && request.url === "/api/tags") {
      sendJson(response, 200, { models: kOllamaModels.map((name) => ({ name, model: name, size: 1 })) });
      return true;
    }
    if (request.method === "POST" && request.url === "/v1/chat/completions") {
      if (!kOllamaModels.includes(body.model)) {
        sendJson(response, 404, {
          error: { message: `model "${body.model}" not found, try pulling it first`, type: "api_error" },
        });
      } else {
        sendJson(response, 200, chatCompletion(body.model, behaviour.reply));
      }
      return true;
    }
    return false;
  });
}

// Serves one model whatever a request names, refuses JSON mode, and wants the key it was started
// with, when it was started with one.
export function startLlamaCppLike(t, { apiKey = null } = {}) {
  return startStandIn(t, (request, body, response, behaviour) => {
    if (apiKey !== null && request.headers.authorization !== `Bearer ${apiKey}`) {
      sendJson(response, 401, { error: { code: 401, message: "Invalid API Key", type: "authentication_error" } });
      return true;
    }
    if (request.method === "GET" && (request.url === "/v1/models" || request.url === "/models")) {
      sendJson(response, 200, { object: "list", data: [{ id: kLlamaCppModel, object: "model", owned_by: "llamacpp" }] });
      return true;
    }
    if (request.method === "POST" && request.url === "/v1/chat/completions") {
      if (body.response_format !== undefined) {
        sendJson(response, 400, {
          error: { code: 400, message: "Unsupported param: response_format", type: "invalid_request_error" },
        });
      } else {
        sendJson(response, 200, chatCompletion(kLlamaCppModel, behaviour.reply));
      }
      return true;
    }
    return false;
  });
}

export { kOllamaModels, kLlamaCppModel };
