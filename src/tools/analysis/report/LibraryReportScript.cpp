/*
 * Writes the script that ends the report's HTML page: the canvas charts of the gathered counts and
 * the folding of the folder rows. pageScript drives it. Each count list goes through
 * buildChartArrays, which turns it into three JavaScript array literals, and reportChartStatement
 * wraps these with their options into one cvChart call. The calls run as the browser reads the
 * script, so the drawing functions and the CV and FMT settings have to stand before them in the
 * text. Labels enter the script only through jsString, which keeps them inside their string
 * literals.
 */
#include "tools/analysis/report/LibraryReport.h"

#include "foundation/StaticConstants.h"

namespace
{
// The chart drawing of the page: horizontal and vertical bar charts and a
// doughnut on a canvas, sized by the box the style sheet gives it, redrawn
// when the window changes size, with a tooltip that shows text only
// (textContent: a label never becomes markup). A chart without data draws
// nothing and the page reads on.
const char* const chartDrawing = R"js(var CV={};
function cvStep(max){var raw=max/4,mag=Math.pow(10,Math.floor(Math.log10(raw))),n=raw/mag;return Math.max(1,(n<=1?1:n<=2?2:n<=5?5:10)*mag);}
function cvFit(g,text,width){text=String(text);if(g.measureText(text).width<=width)return text;while(text.length>1&&g.measureText(text+'\u2026').width>width)text=text.slice(0,-1);return text+'\u2026';}
function cvColour(c,i){return Array.isArray(c)?c[i]:c;}
function cvRect(g,x,y,w,h,r){if(w<=0||h<=0)return;g.beginPath();if(g.roundRect)g.roundRect(x,y,w,h,Math.min(r||0,w/2,h/2));else g.rect(x,y,w,h);g.fill();}
function cvTip(){var t=document.getElementById('cv-tip');if(!t){t=document.createElement('div');t.id='cv-tip';t.style.cssText='position:fixed;pointer-events:none;display:none;z-index:200;background:#12121a;border:1px solid rgba(255,255,255,0.12);border-radius:6px;padding:.3rem .55rem;font-size:.75rem;color:#e8e6e3';document.body.appendChild(t);}return t;}
function cvGridLine(g,c,x0,y0,x1,y1){g.strokeStyle=c.grid||CV.borderColor;g.lineWidth=1;g.beginPath();g.moveTo(x0,y0);g.lineTo(x1,y1);g.stroke();}
function cvBars(g,w,h,c){
  var n=c.data.length,max=Math.max.apply(null,c.data.concat([1])),step=cvStep(max),top=Math.ceil(max/step)*step,hits=[],fs=c.tickSize||11,ticks=[];
  g.font=fs+'px '+CV.font;g.textBaseline='middle';
  for(let v=0;v<=top;v+=step)ticks.push(v);
  var tw=0,lw=0;
  ticks.forEach(function(v){tw=Math.max(tw,g.measureText(String(FMT(v))).width);});
  for(let i=0;i<n;i++)lw=Math.max(lw,g.measureText(String(c.labels[i])).width);
  if(c.horizontal){
    // The names take what they need, up to half the width; the value ticks
    // under the bars keep half the widest tick clear of the right edge.
    var left=Math.min(lw+12,w*0.5),right=Math.max(12,tw/2+2),plotW=Math.max(1,w-left-right),plotH=Math.max(1,h-fs-12),slot=plotH/n;
    ticks.forEach(function(v){let x=Math.round(left+plotW*v/top)+0.5;cvGridLine(g,c,x,0,x,plotH);g.fillStyle=CV.color;g.textAlign='center';g.fillText(FMT(v),x,plotH+6+fs/2);});
    for(let i=0;i<n;i++){let y=slot*i,bw=plotW*c.data[i]/top;
      g.fillStyle=cvColour(c.colours,i);cvRect(g,left,y+slot*0.1,bw,slot*0.8,c.radius);
      g.fillStyle=CV.color;g.textAlign='right';g.fillText(cvFit(g,c.labels[i],left-10),left-6,y+slot/2);
      hits.push({i:i,hit:function(px,py){return py>=y&&py<y+slot&&px>=left&&px<=left+Math.max(bw,6);}});}
  }else{
    // Room above for half the highest tick's text. A name that is wider than
    // its bar is turned (by 45 degrees while neighbours stay apart, else
    // upright, in a smaller font when even that is too narrow) rather than
    // cut, and the space under the bars grows to hold it.
    var above=Math.ceil(fs/2)+2,left=tw+12,plotW=Math.max(1,w-left-4),slot=plotW/n,turn=0,lf=fs;
    if(lw>slot-2){
      turn=slot*Math.SQRT1_2>=fs+1?Math.PI/4:Math.PI/2;
      if(turn===Math.PI/4){
        // The first name reaches left of its bar's middle: the axis moves
        // right until it stays in the canvas, and the names turn upright
        // when the narrower bars bring them too close.
        let reach=(lw+fs/2)*Math.SQRT1_2+2,need=(reach-(w-4)/(2*n))/(1-1/(2*n));
        if(need>left){left=need;plotW=Math.max(1,w-left-4);slot=plotW/n;}
        if(slot*Math.SQRT1_2<fs+1)turn=Math.PI/2;
      }
      if(turn===Math.PI/2&&slot<fs+1){lf=Math.max(6,Math.floor(slot-1));g.font=lf+'px '+CV.font;lw=0;for(let i=0;i<n;i++)lw=Math.max(lw,g.measureText(String(c.labels[i])).width);g.font=fs+'px '+CV.font;}
    }
    // Only names longer than half the chart's height are cut.
    var room=turn?lw*Math.sin(turn)+lf/2*Math.cos(turn)+8:fs+10,under=Math.min(room,h*0.5),
        length=!turn?slot-2:under<room?(under-8-lf/2*Math.cos(turn))/Math.sin(turn):lw+1,plotH=Math.max(1,h-above-under),base=above+plotH;
    ticks.forEach(function(v){let y=Math.round(base-plotH*v/top)+0.5;cvGridLine(g,c,left,y,w,y);g.fillStyle=CV.color;g.textAlign='right';g.fillText(FMT(v),left-6,y);});
    for(let i=0;i<n;i++){let x=left+slot*i,bh=plotH*c.data[i]/top;
      g.fillStyle=cvColour(c.colours,i);cvRect(g,x+slot*0.12,base-bh,slot*0.76,bh,c.radius);
      g.fillStyle=CV.color;
      if(turn){g.save();g.font=lf+'px '+CV.font;g.translate(x+slot/2,base+6);g.rotate(-turn);g.textAlign='right';g.fillText(cvFit(g,c.labels[i],length),0,0);g.restore();}
      else{g.textAlign='center';g.fillText(cvFit(g,c.labels[i],length),x+slot/2,base+6+fs/2);}
      hits.push({i:i,hit:function(px,py){return px>=x&&px<x+slot&&py<=base&&py>=Math.min(base-bh,base-6);}});}
  }
  return hits;
}
function cvDonut(g,w,h,c){
  var total=c.data.reduce(function(a,b){return a+b;},0)||1,hits=[],fs=c.legendSize||11,box=c.legendBox||11,pad=c.legendPadding||9;
  g.font=fs+'px '+CV.font;g.textBaseline='middle';
  var lw=0;for(let i=0;i<c.labels.length;i++)lw=Math.max(lw,g.measureText(String(c.labels[i])).width);
  var legendW=Math.min(box+6+lw+pad*2,w*0.45),cx=(w-legendW)/2,cy=h/2,r1=Math.max(4,Math.min(cx,cy)-8),r0=r1*0.5,a=-Math.PI/2;
  for(let i=0;i<c.data.length;i++){let a0=a,a1=a+2*Math.PI*c.data[i]/total;a=a1;
    g.beginPath();g.arc(cx,cy,r1,a0,a1);g.arc(cx,cy,r0,a1,a0,true);g.closePath();
    g.fillStyle=cvColour(c.colours,i);g.fill();g.lineWidth=c.borderWidth||1;g.strokeStyle=c.borderColour||'#1a1a26';g.stroke();
    hits.push({i:i,hit:function(x,y){var d=Math.hypot(x-cx,y-cy);if(d<r0||d>r1)return false;var t=Math.atan2(y-cy,x-cx);while(t<a0)t+=2*Math.PI;return t<=a1;}});}
  var lx=w-legendW+pad,row=Math.max(box,fs)+pad*0.6,ly=Math.max(0,(h-row*c.labels.length)/2);
  for(let i=0;i<c.labels.length;i++){let y=ly+row*i+row/2;if(y>h)break;
    g.fillStyle=cvColour(c.colours,i);g.fillRect(lx,y-box/2,box,box);
    g.fillStyle=CV.color;g.textAlign='left';g.fillText(cvFit(g,c.labels[i],legendW-box-pad*2-6),lx+box+6,y);}
  return hits;
}
function cvChart(id,c){
  var cv=document.getElementById(id);
  if(!cv||!cv.getContext||!c.data||!c.data.length)return;
  var hits=[];
  function paint(){
    var box=cv.parentNode,w=box.clientWidth,h=box.clientHeight,r=window.devicePixelRatio||1;
    cv.width=Math.max(1,Math.round(w*r));cv.height=Math.max(1,Math.round(h*r));cv.style.width=w+'px';cv.style.height=h+'px';
    var g=cv.getContext('2d');g.setTransform(r,0,0,r,0,0);g.clearRect(0,0,w,h);
    hits=c.type==='doughnut'?cvDonut(g,w,h,c):cvBars(g,w,h,c);
  }
  cv.addEventListener('mousemove',function(e){var b=cv.getBoundingClientRect(),x=e.clientX-b.left,y=e.clientY-b.top,t=cvTip();
    for(let k=0;k<hits.length;k++)if(hits[k].hit(x,y)){let i=hits[k].i;
      t.textContent=c.tip?c.tip(c.labels[i],c.data[i]):c.labels[i]+': '+c.data[i].toLocaleString();
      t.style.left=(e.clientX+12)+'px';t.style.top=(e.clientY+12)+'px';t.style.display='block';return;}
    t.style.display='none';});
  cv.addEventListener('mouseleave',function(){cvTip().style.display='none';});
  window.addEventListener('resize',paint);
  paint();
}
)js";

// A folder row opens its direct sub-rows; closing it hides its whole
// subtree and resets the arrows, so reopening shows the first level closed.
const char* const folderToggle = R"js(// Subfolder toggle
function rowsWithParent(id){return Array.prototype.filter.call(document.querySelectorAll('tr[data-parent]'),function(r){return r.getAttribute('data-parent')===id;});}
function collapseAll(id){rowsWithParent(id).forEach(function(r){r.style.display='none';var a=r.querySelector('.toggle-arrow');if(a)a.classList.remove('open');var nid=r.getAttribute('data-node-id');if(nid)collapseAll(nid);});}
document.querySelectorAll('.toggle-arrow').forEach(function(a){a.addEventListener('click',function(e){e.stopPropagation();var tr=a.closest('tr');if(!tr)return;var id=tr.getAttribute('data-folder')||tr.getAttribute('data-node-id');if(!id)return;a.classList.toggle('open');if(a.classList.contains('open'))rowsWithParent(id).forEach(function(r){r.style.display='';});else collapseAll(id);});});
)js";

// A JavaScript string literal, its single quotes included, pasted as an option's value. In
// cvGridLine it takes precedence over CV.borderColor, which applies only to a chart that passes no
// grid.
const juce::String reportValueGrid = "'rgba(255,255,255,0.04)'";

// Joins pieces of JavaScript source as they stand and escapes nothing. canvasId must hold no quote
// or backslash, colours must be an array literal or one quoted colour, and options must be
// name:value pairs separated by commas, without braces or a leading comma. For "noteChart" with
// one bucket the result reads
// cvChart('noteChart',{labels:["10-49"],data:[3],colours:...,type:'bar',...}); followed by a line
// break.
juce::String reportChartStatement (const char* canvasId, const LibraryReport::ChartArrays& arrays, const juce::String& colours,
                             const juce::String& options)
{
    return juce::String ("cvChart('") + canvasId + "',{labels:" + arrays.labels + ",data:" + arrays.data
         + ",colours:" + colours + "," + options + "});\n";
}

// Copies the front of the list and does not sort it, so the order the list arrives in decides
// which entries are kept.
std::vector<LibraryReport::LabelCount> reportFirstEntries (const std::vector<LibraryReport::LabelCount>& list, size_t count)
{
    // The smaller of the two sizes keeps the end iterator within the list: of 30 entries a count
    // of 21 copies 21, of 8 entries it copies all 8, and an empty list gives an empty one.
    return { list.begin(), list.begin() + (std::ptrdiff_t) std::min (count, list.size()) };
}
} // namespace

// Turns any text into a double-quoted JavaScript literal that can stand inside an HTML script
// element. Two readers have to be satisfied: the JavaScript parser, for which quotes, backslashes
// and line breaks matter, and the HTML parser, which would end the script at a closing script tag
// even inside a string.
juce::String LibraryReport::jsString (const juce::String& text)
{
    juce::String quoted ("\"");
    // Walks whole characters, not bytes, so the comparisons below see code points and a name
    // outside ASCII passes through unchanged.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"')
            quoted << "'";
        else if (c == '\\')
            quoted << "\\\\";
        else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x2028 || c == 0x2029)
            quoted << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        else
            quoted << juce::String::charToString (c);
    }
    return quoted + "\"";
}

// The two labels for files without a value get a fixed grey wherever they stand in the list. They
// still use up their position: with grey at position 2, the next entry takes the colour of
// position 3, not of 2. The labels are compared exactly, so renaming one where the list is filled
// loses its grey.
juce::String LibraryReport::colourForEntry (const juce::String& label, int position)
{
    if (label == "No Genre" || label == "Unclassified")
        return "#4a4a5a";
    // The palette repeats once the positions run past its end. This needs a palette with at least
    // one colour and a position that is not negative.
    return accentColourPalette[(size_t) (position % (int) accentColourPalette.size())];
}

// The drawing matches a chart's labels, counts and colours by index alone, so the three array
// builders must walk the same list in the same order and skip no entry. An empty list gives [],
// and cvChart returns before drawing when the data array is empty.
juce::String LibraryReport::jsLabelArray (const std::vector<LabelCount>& list)
{
    juce::StringArray items;
    for (const auto& entry : list)
        items.add (jsString (entry.label));
    return "[" + items.joinIntoString (",") + "]";
}

// The counts are written as bare numbers because the drawing calculates with them: in quotes, the
// sum in cvDonut would join them as text instead of adding them.
juce::String LibraryReport::jsDataArray (const std::vector<LabelCount>& list)
{
    juce::StringArray items;
    for (const auto& entry : list)
        items.add (juce::String (entry.count));
    return "[" + items.joinIntoString (",") + "]";
}

juce::String LibraryReport::jsColourArray (const std::vector<LabelCount>& list)
{
    juce::StringArray items;
    // The colours are put in quotes without passing through jsString, so a palette entry must hold
    // no quote or backslash.
    for (size_t i = 0; i < list.size(); ++i)
        items.add ("\"" + colourForEntry (list[i].label, (int) i) + "\"");
    return "[" + items.joinIntoString (",") + "]";
}

LibraryReport::ChartArrays LibraryReport::buildChartArrays (const std::vector<LabelCount>& list)
{
    // The members are filled by position, and all three are source text, so a changed order here
    // or in the struct would compile and mix up the arrays.
    return { jsColourArray (list), jsDataArray (list), jsLabelArray (list) };
}

// Returns everything from the opening script tag to the end of the document, so it has to come
// last on the page. cvChart looks up its canvas at once and leaves the chart out if there is none,
// and the folder toggle attaches its listeners only to arrows that already exist.
juce::String LibraryReport::pageScript (const ReportData& data)
{
    const auto total = juce::String (data.totalFiles);
    // A JavaScript expression over v, so it works only inside a tooltip function whose count
    // parameter has that name. It gives a percentage of all files, not of the chart's own sum:
    // with 200 files and v = 50 it yields 25.0. The lower bound of 1 prevents a division by zero
    // in an empty library.
    const auto share = "(v/Math.max(" + total + ",1)*100).toFixed(1)";
    // Names no tip, so the charts using it fall back on cvChart's own tooltip, the label and the
    // count. There is no comma at either end; the statements below add their own.
    const juce::String plainAxes = "legend:false,radius:3,grid:" + reportValueGrid;

    juce::String script ("<script>\n");
    // chartDrawing creates the CV object, so it precedes the assignments to it. FMT must be
    // defined before the first chart statement, because cvChart paints immediately and cvBars
    // formats its ticks with it. FMT shortens 1200000 to 1.2M and 20000 to 20K, and returns 950 as
    // the number itself.
    script << chartDrawing
           << "CV.color='#9a96a0';\n"
           << "CV.borderColor='rgba(255,255,255,0.05)';\n"
           << "CV.font=\"-apple-system, BlinkMacSystemFont, 'Segoe UI', system-ui, sans-serif\";\n"
           << "const FMT=v=>v>=1e6?(v/1e6).toFixed(1)+'M':v>=1e3?(v/1e3).toFixed(0)+'K':v;\n";

    const auto genres = buildChartArrays (reportFirstEntries (data.genres, 21));
    script << reportChartStatement ("genreChart", genres, genres.colours,
                              "type:'bar',horizontal:true,legend:false,radius:3,grid:" + reportValueGrid
                                  + ",tickSize:11,tip:function(l,v){return ' '+v.toLocaleString()+' files ('+" + share
                                  + "+'%)';}");

    const auto types = buildChartArrays (data.primaryTypes);
    // The type value selects the drawing: exactly 'doughnut' goes to cvDonut, anything else to
    // cvBars. The slices are shares of this list's sum while the tooltip divides by the total of
    // files, so the two agree only if the list's counts add up to that total.
    script << reportChartStatement ("typeDonut", types, types.colours,
                              "type:'doughnut',borderWidth:1,borderColour:'#1a1a26',legend:'right',legendSize:11,"
                              "legendPadding:9,legendBox:11,tip:function(l,v){return ' '+l+': '+v.toLocaleString()+' ('+"
                                  + share + "+'%)';}");

    const auto tracks = buildChartArrays (data.trackBuckets);
    // Each bar's colour follows its place in the list, so when a bucket is absent the ones after
    // it move up and change colour.
    script << reportChartStatement ("trackChart", tracks, tracks.colours, "type:'bar'," + plainAxes);
    // One quoted colour instead of an array: cvColour then gives it to every bar. The inner single
    // quotes make it a JavaScript string.
    script << reportChartStatement ("noteChart", buildChartArrays (data.noteBuckets), "'rgba(96,165,250,0.7)'",
                              "type:'bar'," + plainAxes);
    script << reportChartStatement ("barChart", buildChartArrays (data.barBuckets), "'rgba(52,211,153,0.7)'",
                              "type:'bar'," + plainAxes);
    // The tick size set here replaces the default of 11 and also sets the size of the key names,
    // unless cvBars has to shrink them to fit narrow bars.
    script << reportChartStatement ("keyChart", buildChartArrays (data.keys), "'rgba(167,139,250,0.75)'",
                              "type:'bar'," + plainAxes + ",tickSize:10");
    script << reportChartStatement ("tempoChart", buildChartArrays (data.tempoBuckets), "'rgba(232,121,249,0.7)'",
                              "type:'bar'," + plainAxes);

    // Unlike the genres, this list is drawn whole, so its length alone decides how thin the bars
    // get in the fixed height of their box.
    const auto instruments = buildChartArrays (data.instruments);
    script << reportChartStatement ("instChart", instruments, instruments.colours,
                              "type:'bar',horizontal:true,legend:false,radius:3,grid:" + reportValueGrid
                                  + ",tickSize:11,tip:function(l,v){return ' '+v.toLocaleString()+' files';}");

    // The toggle code comes after the charts and uses nothing of theirs. The closing tags for body
    // and html are part of this text, so the caller must not add them again.
    script << folderToggle << "</script>\n</body>\n</html>";
    return script;
}
