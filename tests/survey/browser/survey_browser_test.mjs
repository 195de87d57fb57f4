// The survey's pages in a real browser (playwright-core driving Debian's
// chromium), against quellor-site serving a store that the generator
// filled: every table holds the shares this file computes on its own from
// the generator's labels, every row has its bar, the month switch leads to
// every month, no page logs an error, and no page, CSV or JSON holds a
// player's phone number, e-mail address, serial or machine id.
//   node survey_browser_test.mjs SURVEY_URL TRUTH_FILE PERSONAL_FILE SCREENSHOT_DIR
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

const [surveyUrl, truthPath, personalPath, screenshotDir] = process.argv.slice(2);
const categories = ['os', 'architecture', 'cpu_vendor', 'cpu_model', 'logical_processors', 'cpu_clock', 'memory',
                    'memory_modules', 'gpu_model', 'gpu_vendor', 'video_memory', 'primary_gpu'];

// The shares as the survey must publish them: a machine (its serial, or
// each submission without one) once a month with its latest submission;
// under ten machines together as "其他"; percent in hundredths, half up.
function expectedSurvey(lines) {
  const latest = new Map();
  for (const line of lines) {
    const month = new Date(Math.floor(line.received / 1000)).toISOString().slice(0, 7);
    const key = `${month} ${line.machine ?? '#' + line.sequence}`;
    const kept = latest.get(key);
    if (!kept || kept.received < line.received) latest.set(key, { ...line, month });
  }
  const months = new Map();
  for (const entry of latest.values()) {
    if (!months.has(entry.month)) months.set(entry.month, []);
    months.get(entry.month).push(entry);
  }
  const survey = new Map();
  for (const [month, machines] of months) {
    const byCategory = {};
    for (const category of categories) {
      const counts = new Map();
      for (const machine of machines) counts.set(machine.items[category], (counts.get(machine.items[category]) ?? 0) + 1);
      const rows = new Map();
      let other = 0;
      for (const [item, count] of counts) {
        if (count < 10) other += count;
        else rows.set(item, count);
      }
      if (other > 0) rows.set('其他', other);
      byCategory[category] = new Map([...rows].map(([item, count]) => [item, {
        machines: count,
        share: hundredths(Math.round(count * 10000 / machines.length)),
      }]));
    }
    survey.set(month, { machines: machines.length, categories: byCategory });
  }
  return survey;
}

function hundredths(value) {
  return `${Math.floor(value / 100)}.${String(value % 100).padStart(2, '0')}`;
}

const truth = fs.readFileSync(truthPath, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
const expected = expectedSurvey(truth);
const personal = fs.readFileSync(personalPath, 'utf8').split('\n').filter((text) => text.length > 0);
const monthsInOrder = [...expected.keys()].sort();
const lastMonth = monthsInOrder[monthsInOrder.length - 1];

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
                                        args: ['--no-sandbox'] });
const problems = [];
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));

  // The tables and bars of the month shown, read in one go.
  const readMonth = () => page.evaluate(() => {
    const result = { machines: document.querySelector('#machines')?.textContent ?? '', sections: {} };
    for (const section of document.querySelectorAll('section.category')) {
      result.sections[section.id] = {
        rows: [...section.querySelectorAll('tbody tr[data-item]')].map((row) => ({
          item: row.getAttribute('data-item'),
          shown: row.querySelector('th').firstChild.textContent,
          share: row.querySelector('td.share').textContent,
          machines: row.querySelector('td.machines').textContent,
        })),
        bars: [...section.querySelectorAll('svg.bars rect.bar')].map((bar) => ({
          item: bar.getAttribute('data-item'),
          width: Number(bar.getAttribute('width')),
        })),
        trendLines: section.querySelectorAll('svg.trend polyline, svg.trend circle').length,
      };
    }
    return result;
  });

  const checkMonth = async (month) => {
    const shown = await readMonth();
    const want = expected.get(month);
    assert.equal(shown.machines, `${want.machines.toLocaleString('en-US')} 台`, `${month}: machines`);
    for (const category of categories) {
      const section = shown.sections[category];
      assert.ok(section, `${month}: no section ${category}`);
      const rows = new Map(section.rows.map((row) => [row.item, {
        machines: Number(row.machines.replaceAll(',', '')),
        share: row.share.replace('%', ''),
      }]));
      assert.deepEqual(rows, want.categories[category], `${month} ${category}: the table's rows`);
      for (const row of section.rows) assert.equal(row.shown, row.item, `${month} ${category}: text beside data-item`);
      assert.deepEqual(section.bars.map((bar) => bar.item), section.rows.map((row) => row.item),
                       `${month} ${category}: a bar per row`);
      assert.ok(section.bars.every((bar) => bar.width > 0), `${month} ${category}: every bar drawn`);
      assert.ok(section.trendLines > 0, `${month} ${category}: the trend chart`);
    }
  };

  // The latest month first, then every other through the month switch.
  await page.goto(surveyUrl);
  assert.match(await page.title(), /玩家硬件调查/);
  assert.equal(await page.locator('nav.months a[aria-current="page"]').textContent(), lastMonth);
  await checkMonth(lastMonth);
  fs.mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({ path: path.join(screenshotDir, 'survey-desktop.png') });
  await page.screenshot({ path: path.join(screenshotDir, 'survey-desktop-full.png'), fullPage: true });
  for (const month of monthsInOrder.slice(0, -1).reverse()) {
    await page.locator('nav.months a', { hasText: month }).click();
    await page.waitForURL(`${surveyUrl}${month}/`);
    assert.equal(await page.locator('nav.months a[aria-current="page"]').textContent(), month);
    await checkMonth(month);
  }
  assert.equal(await page.locator('nav.months a').count(), monthsInOrder.length, 'a link per month');

  // At a phone's width: the same page, nothing wider than the screen.
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                           isMobile: true, hasTouch: true });
  const phonePage = await phone.newPage();
  phonePage.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console (phone): ${message.text()}`);
  });
  await phonePage.goto(surveyUrl);
  const overflow = await phonePage.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the phone page is ${overflow} px wider than the screen`);
  await phonePage.screenshot({ path: path.join(screenshotDir, 'survey-phone.png') });
  await phonePage.screenshot({ path: path.join(screenshotDir, 'survey-phone-full.png'), fullPage: true });

  // Nothing personal anywhere: every month's page, the CSV, the JSON.
  const texts = [];
  for (const month of ['', ...monthsInOrder.map((m) => `${m}/`), 'data.csv', 'data.json']) {
    const response = await page.request.get(surveyUrl + month);
    assert.equal(response.status(), 200, `${month}: status`);
    texts.push([month, await response.text()]);
  }
  for (const [name, body] of texts) {
    const lower = body.toLowerCase();
    for (const text of personal) assert.ok(!lower.includes(text.toLowerCase()), `${name} shows ${text}`);
  }

  // The data files hold the same figures as the tables.
  const csv = texts.find(([name]) => name === 'data.csv')[1].trim().split('\r\n');
  assert.equal(csv[0], 'month,category,item,machines,share');
  for (const line of csv.slice(1)) {
    const [month, category, ...rest] = line.split(',');
    const share = rest.pop();
    const machines = Number(rest.pop());
    const item = rest.join(',').replace(/^"|"$/g, '');
    const want = expected.get(month).categories[category].get(item);
    assert.deepEqual({ machines, share }, want, `data.csv: ${line}`);
  }
  const json = JSON.parse(texts.find(([name]) => name === 'data.json')[1]);
  assert.deepEqual(json.categories.map((category) => category.key), categories);
} finally {
  await browser.close();
}
assert.deepEqual(problems, [], 'no console errors');
console.log(`survey_browser_test: ${monthsInOrder.length} months, ${truth.length} submissions checked`);
