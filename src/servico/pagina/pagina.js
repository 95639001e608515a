'use strict';
// The counting page: entry, choice of a count and the reads. Every read gets
// an id here and waits in a queue kept in localStorage until the service
// answers it, so nothing is lost when the network or the service is away,
// and a read sent again after a lost answer is not stored twice.

const CHAVE_FILA = 'tavo.fila';
const CHAVE_CONTAGEM = 'tavo.contagem';
const $ = (id) => document.getElementById(id);

let contagem = null;      // {numero, versao, data}
let enviando = false;
let parada = false;       // a question or a closed count stops the queue
let novaTentativa = null;
let audio = null;

function lerJson(chave, padrao) {
  try { const v = JSON.parse(localStorage.getItem(chave)); return v === null ? padrao : v; } catch (e) { return padrao; }
}
function gravarJson(chave, valor) { localStorage.setItem(chave, JSON.stringify(valor)); }
function fila() { return lerJson(CHAVE_FILA, []); }
function gravarFila(f) { gravarJson(CHAVE_FILA, f); mostrarAguardando(); }

function novoId() {
  const b = new Uint8Array(16);
  crypto.getRandomValues(b);
  return Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
}

function texto(t) { return String(t || '').replace(/\r\n|\r/g, '\n'); }

function mostrar(secao) {
  for (const s of ['entrada', 'escolha', 'leitura']) $(s).hidden = s !== secao;
  if (secao === 'leitura') focarCaixa();
  if (secao === 'entrada') $('empresa').focus();
}

function mostrarAguardando() {
  const n = fila().length;
  $('aguardando').hidden = n === 0;
  $('aguardando').textContent = n + ' aguardando';
}

function focarCaixa() {
  if (!$('leitura').hidden && $('pergunta').hidden) $('caixa').focus();
}

// Sounds made here: nothing is fetched.
function bipe(tipo) {
  try {
    if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
    const tons = { aceita: [[880, 0.08]], retirada: [[660, 0.08], [440, 0.08]], recusada: [[220, 0.4]] }[tipo] || [];
    let t = audio.currentTime;
    for (const [freq, dur] of tons) {
      const o = audio.createOscillator();
      const g = audio.createGain();
      o.frequency.value = freq;
      o.type = tipo === 'recusada' ? 'square' : 'sine';
      g.gain.value = 0.2;
      o.connect(g); g.connect(audio.destination);
      o.start(t); o.stop(t + dur);
      t += dur + 0.05;
    }
  } catch (e) { /* no sound on this device */ }
}

function totais() { return lerJson('tavo.totais.' + (contagem ? contagem.numero : ''), { leituras: 0, unidades: 0 }); }
function mostrarTotais() {
  const t = totais();
  $('totalLeituras').textContent = t.leituras;
  $('totalUnidades').textContent = Number(t.unidades.toFixed(3)).toLocaleString('pt-BR');
}
function somar(desfecho, quantidade) {
  const t = totais();
  if (desfecho === 'gravada') { t.leituras += 1; t.unidades += quantidade; }
  if (desfecho === 'retirada') { t.leituras += 1; t.unidades -= Math.abs(quantidade); }
  gravarJson('tavo.totais.' + contagem.numero, t);
  mostrarTotais();
}

function mostrarUltima(classe, item, mensagem) {
  $('ultima').className = classe;
  $('ultimaItem').textContent = item;
  $('ultimaMensagem').textContent = texto(mensagem);
}

function historico(classe, linha) {
  const li = document.createElement('li');
  li.className = classe;
  li.textContent = linha;
  const h = $('historico');
  h.insertBefore(li, h.firstChild);
  while (h.children.length > 30) h.removeChild(h.lastChild);
}

function qtd(q) { return Number(q).toLocaleString('pt-BR', { maximumFractionDigits: 3 }); }

// The first answer the page gets for a read: one resent after a lost answer
// comes back as "repetida" and is still this handheld's read to count.
function respondida(leitura, r) {
  const item = r.descricao ? r.codigo + ' - ' + r.descricao + ' (' + r.unidade + ')' : leitura.texto;
  if (r.desfecho === 'gravada') {
    mostrarUltima('aceita', qtd(r.quantidade) + ' × ' + item, r.repetida ? 'Já estava gravada.' : 'Gravada.');
    historico('aceita', qtd(r.quantidade) + ' × ' + item);
    somar('gravada', r.quantidade);
    bipe('aceita');
  } else if (r.desfecho === 'retirada') {
    mostrarUltima('retirada', '-' + qtd(Math.abs(r.quantidade)) + ' × ' + item, 'Retirada da contagem.');
    historico('retirada', '-' + qtd(Math.abs(r.quantidade)) + ' × ' + item);
    somar('retirada', r.quantidade);
    bipe('retirada');
  } else {
    mostrarUltima('recusada', leitura.texto, r.mensagem || r.erro);
    historico('recusada', leitura.texto + ': ' + texto(r.mensagem || r.erro).replace(/\n+/g, ' '));
    bipe('recusada');
  }
}

function tentarDeNovo(ms) {
  if (novaTentativa) return;
  novaTentativa = setTimeout(() => { novaTentativa = null; enviar(); }, ms);
}

async function pedir(metodo, caminho, corpo) {
  const opcoes = { method: metodo, credentials: 'same-origin', headers: {} };
  if (corpo !== undefined) {
    opcoes.headers['Content-Type'] = 'application/json';
    opcoes.body = JSON.stringify(corpo);
  }
  const resposta = await fetch(caminho, opcoes);
  let json = {};
  try { json = await resposta.json(); } catch (e) { json = { erro: 'Resposta inválida do serviço.' }; }
  return { status: resposta.status, json };
}

// Sends the queue in order, one read at a time, until it is empty or
// something must wait: the network, a question, a closed count.
async function enviar() {
  if (enviando || parada || !contagem) return;
  enviando = true;
  try {
    for (;;) {
      const f = fila();
      if (f.length === 0) break;
      const leitura = f[0];
      if (leitura.contagem !== contagem.numero) { bloquear('Há leituras aguardando de outra contagem (' + leitura.contagem + ').'); break; }
      let r;
      try {
        r = await pedir('POST', '/api/leituras', leitura);
      } catch (e) {
        $('quem').dataset.rede = 'fora';
        tentarDeNovo(2000);
        break;
      }
      $('quem').dataset.rede = 'ok';
      if (r.status === 200 && r.json.desfecho === 'pergunta') {
        perguntar(r.json.mensagem);
        break;
      }
      if (r.status === 401) { await iniciar(); break; }
      if (r.status === 409) { mostrarUltima('recusada', leitura.texto, r.json.mensagem); bipe('recusada'); bloquear(r.json.mensagem); break; }
      if (r.status >= 500 || r.status === 429) {
        mostrarUltima('enviando', leitura.texto, (r.json.mensagem || r.json.erro || 'Serviço indisponível.') + '\nNova tentativa em instantes.');
        tentarDeNovo(3000);
        break;
      }
      // Answered: the read leaves the queue, whatever the answer.
      gravarFila(fila().filter((l) => l.id !== leitura.id));
      respondida(leitura, r.json);
    }
  } finally {
    enviando = false;
    mostrarAguardando();
  }
}

function ler(valor) {
  if (!valor || !contagem) return;
  const f = fila();
  f.push({ id: novoId(), contagem: contagem.numero, versao: contagem.versao, texto: valor.toUpperCase() });
  gravarFila(f);
  mostrarUltima('enviando', valor.toUpperCase(), 'Enviando...');
  enviar();
}

function perguntar(mensagem) {
  parada = true;
  $('perguntaTexto').textContent = texto(mensagem);
  $('pergunta').hidden = false;
  bipe('recusada');
  $('fichaSim').focus();
}

function responder(sim) {
  const f = fila();
  if (f.length > 0) { f[0].ficha = sim; gravarFila(f); }
  $('pergunta').hidden = true;
  parada = false;
  focarCaixa();
  enviar();
}

function bloquear(mensagem) {
  parada = true;
  $('bloqueio').hidden = false;
  $('bloqueio').firstElementChild.textContent = texto(mensagem) + '\nAs leituras que aguardam não foram gravadas.';
}

async function mostrarContagens() {
  $('erroEscolha').textContent = '';
  let r;
  try { r = await pedir('GET', '/api/contagens'); } catch (e) { $('erroEscolha').textContent = 'Sem conexão com o serviço.'; return; }
  if (r.status === 401) { mostrar('entrada'); return; }
  const ul = $('contagens');
  ul.textContent = '';
  const lista = r.json.contagens || [];
  $('semContagens').hidden = lista.length > 0;
  for (const c of lista) {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.numero = c.numero;
    b.textContent = c.numero + ' · ' + c.data + (c.observacao ? ' · ' + c.observacao : '');
    b.addEventListener('click', () => escolher(c));
    li.appendChild(b);
    ul.appendChild(li);
  }
  mostrar('escolha');
}

function escolher(c) {
  contagem = { numero: c.numero, versao: c.versao, data: c.data };
  gravarJson(CHAVE_CONTAGEM, contagem);
  // The reads waiting for this count go with its header as it is now.
  gravarFila(fila().map((l) => (l.contagem === c.numero ? Object.assign(l, { versao: c.versao }) : l)));
  abrirLeitura();
}

function abrirLeitura() {
  $('titulo').textContent = 'Contagem ' + contagem.numero + ' · ' + contagem.data;
  $('bloqueio').hidden = true;
  parada = false;
  mostrarTotais();
  mostrar('leitura');
  enviar();
}

async function iniciar() {
  let r;
  try {
    r = await pedir('GET', '/api/sessao');
  } catch (e) {
    // The service is away: the count chosen before goes on taking reads here.
    contagem = lerJson(CHAVE_CONTAGEM, null);
    if (contagem) { abrirLeitura(); tentarDeNovo(2000); } else setTimeout(iniciar, 2000);
    return;
  }
  if (r.status !== 200) {
    $('quem').textContent = '';
    if (r.json.erro && r.status === 401 && fila().length > 0) $('erroEntrada').textContent = r.json.erro;
    mostrar('entrada');
    return;
  }
  $('quem').textContent = r.json.operador + ' · Empresa ' + r.json.empresa + ' ' + r.json.nomeEmpresa;
  contagem = lerJson(CHAVE_CONTAGEM, null);
  if (contagem) abrirLeitura(); else mostrarContagens();
}

async function entrar(ev) {
  ev.preventDefault();
  bipe('');
  $('erroEntrada').textContent = '';
  let r;
  try {
    r = await pedir('POST', '/api/entrar', { empresa: $('empresa').value.trim(), controle: $('controle').value.trim(), acesso: $('acesso').value });
  } catch (e) { $('erroEntrada').textContent = 'Sem conexão com o serviço.'; return; }
  $('acesso').value = '';
  if (r.status !== 200) { $('erroEntrada').textContent = r.json.erro; bipe('recusada'); return; }
  // Another company's count is not this session's.
  const anterior = lerJson(CHAVE_CONTAGEM, null);
  if (anterior && localStorage.getItem('tavo.empresa') !== r.json.empresa) localStorage.removeItem(CHAVE_CONTAGEM);
  localStorage.setItem('tavo.empresa', r.json.empresa);
  await iniciar();
}

async function sair() {
  try { await pedir('POST', '/api/sair', {}); } catch (e) { /* the cookie goes with the session anyway */ }
  localStorage.removeItem(CHAVE_CONTAGEM);
  contagem = null;
  mostrar('entrada');
}

// The camera, where the browser can read barcodes itself.
async function camera() {
  const video = $('video');
  if (!video.hidden) { video.srcObject.getTracks().forEach((t) => t.stop()); video.hidden = true; focarCaixa(); return; }
  try {
    const detector = new BarcodeDetector();
    video.srcObject = await navigator.mediaDevices.getUserMedia({ video: { facingMode: 'environment' } });
    video.hidden = false;
    await video.play();
    let ultimo = '', quando = 0;
    const procurar = async () => {
      if (video.hidden) return;
      try {
        for (const c of await detector.detect(video)) {
          if (c.rawValue && (c.rawValue !== ultimo || Date.now() - quando > 2000)) { ultimo = c.rawValue; quando = Date.now(); ler(c.rawValue); }
        }
      } catch (e) { /* a frame that could not be read */ }
      setTimeout(procurar, 250);
    };
    procurar();
  } catch (e) {
    mostrarUltima('recusada', 'Câmera', 'Não foi possível usar a câmera (' + e.message + '). A câmera pede HTTPS.');
  }
}

document.addEventListener('DOMContentLoaded', () => {
  $('formEntrada').addEventListener('submit', entrar);
  $('sair').addEventListener('click', sair);
  $('trocar').addEventListener('click', () => { mostrarContagens(); });
  $('fichaSim').addEventListener('click', () => responder(true));
  $('fichaNao').addEventListener('click', () => responder(false));
  $('descartar').addEventListener('click', () => {
    gravarFila([]);
    $('bloqueio').hidden = true;
    parada = false;
    focarCaixa();
  });
  $('caixa').addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter') return;
    ev.preventDefault();
    const valor = $('caixa').value;
    $('caixa').value = '';
    ler(valor);
  });
  // The box keeps the focus: a scanner types wherever the focus is.
  $('caixa').addEventListener('blur', () => setTimeout(() => {
    if (document.activeElement === document.body || document.activeElement === null) focarCaixa();
  }, 0));
  document.addEventListener('click', (ev) => { if (!(ev.target instanceof HTMLButtonElement) && !(ev.target instanceof HTMLInputElement)) focarCaixa(); });
  if ('BarcodeDetector' in window) { $('camera').hidden = false; $('camera').addEventListener('click', camera); }
  window.addEventListener('online', () => enviar());
  mostrarAguardando();
  iniciar();
});
